/*
 * Reads and shows an invoice's e-Fatura / e-Arşiv state, stops issued invoices from being opened
 * for editing, and adds an issue command to invoice editors. eInvoiceState reads four columns of
 * one fatura row in a read-only transaction; eInvoiceStateText formats that state; modeForOpening
 * turns a requested Edit into View once a number is stored. registerEInvoiceEditor installs
 * addToEditor as a Fatura editor hook, which places a state label and a button in the tab bar's
 * corner and refreshes them after issuing.
 */
#include "documents/efatura.h"

#include "data/query.h"
#include "data/transaction.h"
#include "documents/editor.h"
#include "documents/opener.h"
#include "data/dataset.h"
#include "einvoice/batch.h"
#include "einvoice/issuer.h"
#include "store/datamodule.h"
#include "store/documentevents.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace documents {

EInvoiceState eInvoiceState(const QVariant& faturaId)
{
    EInvoiceState s;
    // A null id, or an id with no row, gives an empty state, which reads as not issued.
    if (faturaId.isNull())
        return s;
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    data::Transaction tr(dm->IBDatabase);
    tr.setReadOnly(true);
    data::Query q(dm->IBDatabase, &tr, "select efatura_no, ettn, efatura_dosya, efatura_tarihi from fatura where id = :ID");
    q.setParam("ID", faturaId);
    q.exec();
    if (q.next()) {
        s.number = q.value("EFATURA_NO").toString();
        s.ettn = q.value("ETTN").toString();
        s.file = q.value("EFATURA_DOSYA").toString();
        s.issuedAt = q.value("EFATURA_TARIHI").toDateTime();
    }
    q.close();
    tr.commit();
    return s;
}

QString eInvoiceStateText(const EInvoiceState& s)
{
    if (!s.issued())
        return QStringLiteral("e-Fatura / e-Arşiv: düzenlenmedi");
    return QStringLiteral("e-Fatura / e-Arşiv: %1 · ETTN %2 · %3 · %4")
        .arg(s.number, s.ettn, s.issuedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm")), QDir::toNativeSeparators(s.file));
}

int modeForOpening(const QVariant& faturaId, int requestedMode, QWidget* parent)
{
    // Only Edit requests are checked; any other mode passes through without a query.
    if (requestedMode != int(OpenMode::Edit))
        return requestedMode;
    EInvoiceState s;
    // If the state cannot be read, the requested mode stands.
    if (!ui::guarded(parent, [&] { s = eInvoiceState(faturaId); }) || !s.issued())
        return requestedMode;
    ui::MessageService::info(QStringLiteral("Bu fatura e-Fatura / e-Arşiv olarak düzenlendi (%1) ve artık değiştirilemez; "
                                            "yalnız incelenebilir. İade ya da iptal için yeni belge düzenleyin.")
                                 .arg(s.number),
                             parent);
    return int(OpenMode::View);
}

namespace {

void addToEditor(DocumentEditor* e)
{
    Document* doc = e->document();
    auto* corner = new QWidget(e->tabs());
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 4, 0);
    auto* state = new QLabel(corner);
    state->setObjectName(QStringLiteral("lb_efatura_durum"));
    state->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* button = new QPushButton(QStringLiteral("e-Fatura / e-Arşiv Oluştur"), corner);
    button->setObjectName(QStringLiteral("bt_efatura"));
    button->setAutoDefault(false);
    row->addWidget(state);
    row->addWidget(button);
    e->tabs()->setCornerWidget(corner, Qt::TopRightCorner);

    // A new document has no row yet, so it shows "düzenlenmedi" without a query. The button is
    // enabled only while no number is stored.
    auto show = [e, state, button] {
        EInvoiceState s;
        if (!e->document()->isNew())
            ui::guarded(e, [&] { s = eInvoiceState(e->document()->id()); });
        state->setText(eInvoiceStateText(s));
        button->setEnabled(!s.issued());
    };
    // The button shows only for kinds einvoice::isIssuableKind accepts, judged by the header's
    // TIPI when the hook runs.
    button->setVisible(einvoice::isIssuableKind(doc->header()->value(QStringLiteral("TIPI")).toInt()));
    show();
    QObject::connect(button, &QPushButton::clicked, e, [e, doc, show] {
        const QVariant id = doc->id();
        // In an editable document the user confirms and the invoice is saved first; if the dialog
        // did not end Accepted, nothing is issued.
        if (!doc->isViewOnly()) {
            if (!ui::MessageService::question(QStringLiteral("Fatura kaydedilecek ve e-Fatura / e-Arşiv oluşturulacak. Devam edilsin mi?"), e))
                return;
            e->bt_kaydetClick();
            if (e->result() != QDialog::Accepted)
                return; // not saved: the editor said why
        }
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        ui::guarded(e, [&] { einvoice::issueInteractively(dm->IBDatabase, {id.toInt()}, e); });
        // Invoice lists are told to refresh whether or not issuing succeeded.
        store::notifyDocumentsChanged(store::DocumentTable::Fatura);
        // Only the view-only path, which did no save, refreshes the label and button here.
        if (doc->isViewOnly())
            show();
    });
}

} // namespace

void registerEInvoiceEditor() { DocumentEditor::addEditorHook(store::DocumentTable::Fatura, addToEditor); }

} // namespace documents
