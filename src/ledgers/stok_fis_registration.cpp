/*
 * Registers with the shell the window factories for the stock receipt editor, the warehouse
 * transfer editor and the receipt list. It also registers the opener for StokFis documents, which
 * reads a row's tipi and picks the editor from it.
 */
#include "ledgers/stok_fis_registration.h"

#include "data/query.h"
#include "documents/opener.h"
#include "ledgers/depo_transfer.h"
#include "ledgers/stok_fis.h"
#include "ledgers/stok_fis_liste.h"
#include "shell/commands.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

namespace ledgers {

void registerReceiptEditors()
{
    // The editors write their new documents themselves, in transactions of their own.
    shell::WindowFactory receipt;
    receipt.isOpen = shell::instanceOf<TFrm_Stok_Fis>();
    receipt.open = [](const shell::CommandContext& ctx) {
        // With no kind in the context nothing opens, since a new receipt is started from the
        // kind's tipi.
        if (ctx.kind)
            TFrm_Stok_Fis::openNew(ctx.kind->tipi, ctx.mainWindow);
    };
    receipt.startsOwnDocument = true;
    shell::registerWindow(shell::Window::StokFis, receipt);

    // Like the receipt factory, this one says its window starts its own document, so the opening
    // command leaves the write to the editor.
    shell::WindowFactory transfer;
    transfer.isOpen = shell::instanceOf<TFrm_Depo_Transfer>();
    transfer.open = [](const shell::CommandContext& ctx) { TFrm_Depo_Transfer::openNew(ctx.mainWindow); };
    transfer.startsOwnDocument = true;
    shell::registerWindow(shell::Window::DepoTransfer, transfer);

    // The list gets only the two-member form of the factory, the open check and the opener.
    shell::registerWindow(shell::Window::StokFisListe,
                          {shell::instanceOf<TFrm_Stok_Fis_Liste>(),
                           [](const shell::CommandContext& ctx) { TFrm_Stok_Fis_Liste::open(ctx.mainWindow); }});

    // A transfer opens in the transfer window, every other kind in the receipt window.
    documents::registerOpener(store::DocumentTable::StokFis, [](const documents::OpenRequest& r) {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        QVariant tipi;
        if (!ui::guarded(r.parent, [&] {
                // The tipi is read through the list transaction; when ui::guarded returns false
                // the opener stops and no window opens.
                tipi = data::Query::scalar(dm->IBDatabase, dm->Tr_List, QStringLiteral("select tipi from stok_fis where id = :ID"),
                                           {{QStringLiteral("ID"), r.id}});
            }))
            return;
        // An id with no row yields a null tipi, which toInt turns into 0 and compares like any
        // other kind.
        if (tipi.toInt() == codes::StokFisTipi::DepoTransfer)
            TFrm_Depo_Transfer::openExisting(r.id, r.mode, r.parent);
        else
            TFrm_Stok_Fis::openExisting(r.id, r.mode, r.parent);
    });
}

} // namespace ledgers
