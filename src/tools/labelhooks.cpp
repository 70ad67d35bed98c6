/*
 * Attaches the label-queue action to two document editors. registerLabelHooks gives TFrm_Fatura a
 * hook that adds an "Etikete Gönder" button once, next to its print button, and shows it only for
 * the AlisFatura type; it also gives ledgers::ReceiptEditor a label hook. Both paths end in send,
 * which copies the document's saved lines into the label queue in a transaction of its own,
 * commits, reloads an open TFrm_Barkod_Yazdir, and reports how many rows and copies were queued.
 */
#include "tools/labelhooks.h"

#include "data/transaction.h"
#include "documents/document.h"
#include "documents/fatura.h"
#include "ledgers/stok_fis_document.h"
#include "ledgers/stok_fis_editor.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "tools/barkod_yazdir.h"
#include "tools/labelqueue.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QBoxLayout>
#include <QPushButton>

namespace tools {

namespace {

// The box layout under `root` that holds `w`.
QBoxLayout* layoutHolding(QLayout* root, QWidget* w)
{
    // Searches depth first and returns the box layout that directly holds `w`. A null root, a
    // missing widget, or a holder that is not a box layout gives null.
    if (!root)
        return nullptr;
    for (int i = 0; i < root->count(); ++i) {
        QLayoutItem* item = root->itemAt(i);
        if (item->widget() == w)
            return qobject_cast<QBoxLayout*>(root);
        if (QBoxLayout* inner = layoutHolding(item->layout(), w))
            return inner;
    }
    return nullptr;
}

void send(QWidget* editor, labels::LabelDocument kind, const QVariant& id)
{
    ui::guarded(editor, [&] {
        data::Database* db = TFrm_DataModule::instance()->IBDatabase;
        // The lines as saved: what the database holds, in a transaction of its own.
        data::Transaction tr(db);
        const labels::QueuedLabels queued = labels::addDocumentLines(db, &tr, kind, id);
        // The commit comes before reloadQueue, so the reloaded print window can see the new rows.
        tr.commit();
        // Zero rows means no saved line passed the filters of addDocumentLines, for example when
        // the document has not been saved yet.
        if (queued.rows == 0) {
            ui::MessageService::info(QStringLiteral("Etikete gönderilecek kayıtlı satır yok. Yalnız kaydedilmiş alış faturalarının "
                                                    "ve giriş fişlerinin ürünleri gönderilir; önce belgeyi kaydedin."),
                                     editor);
            return;
        }
        if (TFrm_Barkod_Yazdir::instance)
            TFrm_Barkod_Yazdir::instance->reloadQueue();
        ui::MessageService::info(
            QStringLiteral("%1 ürün satırı, %2 etiket barkod etiket listesine eklendi.").arg(queued.rows).arg(queued.copies), editor);
    });
}

} // namespace

void registerLabelHooks()
{
    TFrm_Fatura::addHook([](TFrm_Fatura* editor) {
        // The hook may run more than once on the same editor: findChild keeps a second button from
        // being created, while its visibility is recomputed on every run.
        auto* button = editor->findChild<QPushButton*>(QStringLiteral("bt_etikete_gonder"));
        if (!button) {
            button = new QPushButton(QStringLiteral("Etikete Gönder"), editor);
            button->setObjectName(QStringLiteral("bt_etikete_gonder"));
            auto* yazdir = editor->findChild<QPushButton*>(QStringLiteral("bt_yazdir"));
            // If the print button is not in a box layout, the new button stays a child of the
            // editor but is not placed in any layout.
            if (QBoxLayout* row = layoutHolding(editor->layout(), yazdir))
                row->insertWidget(row->indexOf(yazdir) + 1, button);
            QObject::connect(button, &QPushButton::clicked, editor, [editor] {
                send(editor, labels::LabelDocument::PurchaseInvoice, editor->document()->id());
            });
        }
        button->setVisible(editor->document()->tipi() == codes::Tipi::AlisFatura);
    });
    ledgers::ReceiptEditor::setLabelHook([](ledgers::ReceiptEditor* editor) {
        send(editor, labels::LabelDocument::StockReceipt, editor->document()->id());
    });
}

} // namespace tools
