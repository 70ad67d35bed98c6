#pragma once

namespace pos {

// Registers the counter's windows with the main window's command table: the quick sale
// ("Hızlı Satış ", "Hızlı Satış İade" and the sale opened after login), the price check and the
// special barcode definitions. Called once before the login, and by tests.
void registerWindows();

} // namespace pos
