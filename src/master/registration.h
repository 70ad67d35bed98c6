#pragma once

namespace master {

// Registers the master-data windows with the main window's command table: the cards
// ("Ürün Tanımla", "Hesap Tanımla"), the stock and account lists, warehouses, cash boxes and
// product groups. Called once before the login, and by tests.
void registerWindows();

} // namespace master
