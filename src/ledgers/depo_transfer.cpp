/*
 * Opens the stock transfer window in three ways, each passing a start step to run(). run() allows
 * one window at a time and discards the window if its start fails. Otherwise the window gets
 * afterOpen and runs modally.
 */
#include "ledgers/depo_transfer.h"

#include "ledgers/stok_fis_document.h"
#include "store/codes.h"

namespace {

template <class Start>
void run(QWidget* parent, Start&& start)
{
    if (TFrm_Depo_Transfer::instance)
        return;
    auto* w = new TFrm_Depo_Transfer(parent);
    // The window becomes the instance before start runs, so any call made in the meantime returns
    // early.
    TFrm_Depo_Transfer::instance.open([w] { return w; });
    if (!start(w)) {
        delete w;
        return;
    }
    // The window may be deleted while the modal loop runs. QPointer then yields null, and deleting
    // null does nothing.
    QPointer<TFrm_Depo_Transfer> alive(w);
    ui::execModal(w);
    delete alive.data();
}

} // namespace

TFrm_Depo_Transfer::TFrm_Depo_Transfer(QWidget* parent) : ReceiptEditor(true, parent)
{
    setObjectName(QStringLiteral("TFrm_Depo_Transfer"));
    setWindowTitle(QStringLiteral("Depo Transfer Fişi"));
}

void TFrm_Depo_Transfer::openNew(QWidget* parent)
{
    run(parent, [&](TFrm_Depo_Transfer* w) {
        // afterOpen follows only a start that succeeded. On failure run() deletes the window
        // unshown.
        if (!w->startNew(codes::StokFisTipi::DepoTransfer, parent))
            return false;
        w->afterOpen();
        return true;
    });
}

void TFrm_Depo_Transfer::openExisting(const QVariant& id, documents::OpenMode mode, QWidget* parent)
{
    run(parent, [&](TFrm_Depo_Transfer* w) {
        if (!w->ReceiptEditor::openExisting(id, mode, parent))
            return false;
        w->afterOpen();
        return true;
    });
}

void TFrm_Depo_Transfer::openCopy(const QVariant& sourceId, QWidget* parent)
{
    run(parent, [&](TFrm_Depo_Transfer* w) {
        if (!w->startCopy(sourceId, parent))
            return false;
        w->afterOpen();
        return true;
    });
}
