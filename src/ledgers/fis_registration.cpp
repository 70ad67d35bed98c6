/*
 * Registers the account and cash receipt editors and their lists with the shell's window commands.
 * Each editor is also registered as the opener for its document table.
 */
#include "documents/opener.h"
#include "ledgers/cari_fis.h"
#include "ledgers/cari_fis_kit.h"
#include "ledgers/cari_fis_liste.h"
#include "ledgers/kasa_fis.h"
#include "ledgers/kasa_fis_liste.h"
#include "shell/commands.h"

namespace ledgers {

namespace {

// The receipt window writes its new receipt itself, in a transaction of its own.
template <class W>
void registerEditor(shell::Window window, store::DocumentTable table)
{
    shell::WindowFactory factory;
    factory.isOpen = shell::instanceOf<W>();
    // A new receipt opens only when the command carries a kind, and that kind's tipi picks the
    // receipt kind. Without a kind the command does nothing.
    factory.open = [](const shell::CommandContext& ctx) {
        if (ctx.kind)
            W::openNew(ctx.kind->tipi, ctx.mainWindow);
    };
    factory.startsOwnDocument = true;
    shell::registerWindow(window, factory);
    // Ledger rows that point at this table open here, with the request's id, mode and parent.
    documents::registerOpener(table, [](const documents::OpenRequest& r) { W::openExisting(r.id, r.mode, r.parent); });
}

template <class List>
void registerList(shell::Window window)
{
    // Lists only open or reuse their window, so no kind is needed.
    shell::registerWindow(window, {shell::instanceOf<List>(), [](const shell::CommandContext& ctx) { List::open(ctx.mainWindow); }});
}

} // namespace

void registerAccountCashReceipts()
{
    registerEditor<TFrm_Cari_Fis>(shell::Window::CariFis, store::DocumentTable::CariFis);
    registerEditor<TFrm_Kasa_Fis>(shell::Window::KasaFis, store::DocumentTable::KasaFis);
    registerList<TFrm_Cari_Fis_Liste>(shell::Window::CariFisListe);
    registerList<TFrm_Kasa_Fis_Liste>(shell::Window::KasaFisListe);
}

} // namespace ledgers
