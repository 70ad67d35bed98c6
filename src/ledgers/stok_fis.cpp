/*
 * Opens the stock receipt editor in one of three ways, all through run(). run refuses while a
 * receipt window is registered, creates and registers a new one, lets the caller start the
 * document, and on success shows it modally and deletes it afterwards. A failed start deletes the
 * window at once, without showing it.
 */
#include "ledgers/stok_fis.h"

#include "ledgers/stok_fis_document.h"

namespace {

// Shows the window and frees it as soon as it closes, so the next opener finds none.
template <class W, class Start>
void run(QWidget* parent, Start&& start)
{
    // Only one receipt window at a time: a second call while one is registered returns without
    // doing anything.
    if (W::instance)
        return;
    auto* w = new W(parent);
    // The window is registered before start runs, so instance already refers to it while the
    // document is being opened.
    W::instance.open([w] { return w; });
    if (!start(w)) {
        delete w;
        return;
    }
    // If the window is destroyed during the modal loop, the QPointer becomes null and deleting
    // null does nothing, so there is never a second delete.
    QPointer<W> alive(w);
    ui::execModal(w);
    delete alive.data();
}

} // namespace

TFrm_Stok_Fis::TFrm_Stok_Fis(QWidget* parent) : ReceiptEditor(false, parent)
{
    setObjectName(QStringLiteral("TFrm_Stok_Fis"));
    setWindowTitle(QStringLiteral("Stok Fişi"));
}

void TFrm_Stok_Fis::openNew(int tipi, QWidget* parent)
{
    // afterOpen runs only after a successful start, because it reads the document's kind and
    // view-only state.
    run<TFrm_Stok_Fis>(parent, [&](TFrm_Stok_Fis* w) {
        if (!w->startNew(tipi, parent))
            return false;
        w->afterOpen();
        return true;
    });
}

void TFrm_Stok_Fis::openExisting(const QVariant& id, documents::OpenMode mode, QWidget* parent)
{
    run<TFrm_Stok_Fis>(parent, [&](TFrm_Stok_Fis* w) {
        // The base class name is needed here, since this class's static openExisting with the same
        // name hides the inherited member.
        if (!w->ReceiptEditor::openExisting(id, mode, parent))
            return false;
        w->afterOpen();
        return true;
    });
}

void TFrm_Stok_Fis::openCopy(const QVariant& sourceId, QWidget* parent)
{
    run<TFrm_Stok_Fis>(parent, [&](TFrm_Stok_Fis* w) {
        if (!w->startCopy(sourceId, parent))
            return false;
        w->afterOpen();
        return true;
    });
}
