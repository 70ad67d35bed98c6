/*
 * Edits the open sale's invoice header and, in Yazdir mode, numbers the invoice and prints it. The
 * constructor builds the fields, fills them from Tbl_Fatura through load and wires the two
 * buttons. store gathers the fields back into a map and hands it to the sale. In Yazdir mode,
 * showEvent first posts the sale's pending changes, then gives a number if the header has none.
 * Tamam then stores the fields, refreshes the lines and the VAT summary, renumbers if the number
 * is taken, and previews the invoice. İptal calls the sale's cancelPending before it rejects.
 */
#include "fatura_baslik.h"

#include "data/dataset.h"
#include "pos/quicksale.h"
#include "pos/salereport.h"
#include "store/datamodule.h"
#include "ui/dateedit.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Fatura_Baslik::TFrm_Fatura_Baslik(pos::QuickSale* sale, int mode, QWidget* parent)
    : QDialog(parent)
    , m_sale(sale)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("TFrm_Fatura_Baslik"));
    setWindowTitle(QStringLiteral("Fatura Bilgileri"));
    // Each single-line field is made the same way: parented to the dialog and given the object
    // name it is known by.
    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    ed_unvani = line("ed_unvani");
    ed_adres = line("ed_adres");
    ed_adres_devami = line("ed_adres_devami");
    ed_vergi_dairesi = line("ed_vergi_dairesi");
    ed_vergi_no = line("ed_vergi_no");
    ed_ozel_alan_1 = line("ed_ozel_alan_1");
    ed_ozel_alan_2 = line("ed_ozel_alan_2");
    ed_tarih = new ui::DateEdit(this);
    ed_tarih->setObjectName(QStringLiteral("ed_tarih"));
    ed_evrak_no = line("ed_evrak_no");
    ed_notlar = new QPlainTextEdit(this);
    ed_notlar->setObjectName(QStringLiteral("ed_notlar"));
    ed_notlar->setMinimumHeight(90);

    auto* grid = new QGridLayout;
    // With one widget, that widget spans columns 1 and 2. With two, they share the row, and the
    // equal stretch set below keeps the two halves the same width.
    auto row = [&](int r, const QString& caption, QWidget* a, QWidget* b = nullptr) {
        grid->addWidget(new QLabel(caption, this), r, 0);
        if (b) {
            grid->addWidget(a, r, 1);
            grid->addWidget(b, r, 2);
        } else {
            grid->addWidget(a, r, 1, 1, 2);
        }
    };
    row(0, QStringLiteral("Adı/Ünvanı :"), ed_unvani);
    row(1, QStringLiteral("Adres :"), ed_adres);
    row(2, QStringLiteral("Adres Devamı :"), ed_adres_devami);
    row(3, QStringLiteral("Vergi Dairesi / No :"), ed_vergi_dairesi, ed_vergi_no);
    row(4, QStringLiteral("Özel Alanlar :"), ed_ozel_alan_1, ed_ozel_alan_2);
    row(5, QStringLiteral("Fatura Tarih/No :"), ed_tarih, ed_evrak_no);
    row(6, QStringLiteral("Notlar :"), ed_notlar);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    auto* ok = new QPushButton(QStringLiteral("&Tamam"), this);
    ok->setObjectName(QStringLiteral("bt_tamam"));
    auto* cancel = new QPushButton(QStringLiteral("İptal"), this);
    cancel->setObjectName(QStringLiteral("bt_iptal"));
    // Neither button becomes the default, so Enter in a field is handled by EnterAsTab below
    // instead of pressing Tamam.
    for (QPushButton* b : {ok, cancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addLayout(buttons);
    resize(620, 380);

    // Enter walks the single-line fields; from the number it goes to the notes.
    QWidget::setTabOrder(ed_unvani, ed_adres);
    QWidget::setTabOrder(ed_adres, ed_adres_devami);
    QWidget::setTabOrder(ed_adres_devami, ed_vergi_dairesi);
    QWidget::setTabOrder(ed_vergi_dairesi, ed_vergi_no);
    QWidget::setTabOrder(ed_vergi_no, ed_ozel_alan_1);
    QWidget::setTabOrder(ed_ozel_alan_1, ed_ozel_alan_2);
    QWidget::setTabOrder(ed_ozel_alan_2, ed_tarih);
    QWidget::setTabOrder(ed_tarih, ed_evrak_no);
    QWidget::setTabOrder(ed_evrak_no, ed_notlar);
    QWidget::setTabOrder(ed_notlar, ok);
    ui::EnterAsTab::install(this);

    connect(ok, &QPushButton::clicked, this, &TFrm_Fatura_Baslik::bt_tamamClick);
    connect(cancel, &QPushButton::clicked, this, &TFrm_Fatura_Baslik::bt_iptalClick);
    // The fields are filled before focus is set, so the first field opens with the stored name in
    // it.
    load();
    ed_unvani->setFocus();
}

void TFrm_Fatura_Baslik::load()
{
    const data::DataSet* h = m_sale->dataModule()->Tbl_Fatura;
    // A null column becomes an empty string, so an empty header shows blank boxes.
    auto text = [h](const char* f) { return h->value(QString::fromLatin1(f)).toString(); };
    ed_unvani->setText(text("UNVANI"));
    ed_adres->setText(text("ADRES"));
    ed_adres_devami->setText(text("ADRES_DEVAMI"));
    ed_vergi_dairesi->setText(text("VERGI_DAIRESI"));
    ed_vergi_no->setText(text("VERGI_NO"));
    ed_ozel_alan_1->setText(text("OZEL_ALAN_1"));
    ed_ozel_alan_2->setText(text("OZEL_ALAN_2"));
    // The date goes in as the raw QVariant, null included, rather than through a string.
    ed_tarih->setValue(h->value(QStringLiteral("TARIH")));
    ed_evrak_no->setText(text("EVRAK_NO"));
    ed_notlar->setPlainText(text("NOTLAR"));
}

// The fields into the header, written.
void TFrm_Fatura_Baslik::store()
{
    QVariantMap fields;
    // An empty box is stored as a null QVariant, so a cleared field writes NULL and not an empty
    // string. TARIH is the one field inserted as the DateEdit's value.
    auto put = [&fields](const char* f, const QString& v) { fields.insert(QString::fromLatin1(f), v.isEmpty() ? QVariant() : QVariant(v)); };
    put("UNVANI", ed_unvani->text());
    put("ADRES", ed_adres->text());
    put("ADRES_DEVAMI", ed_adres_devami->text());
    put("VERGI_DAIRESI", ed_vergi_dairesi->text());
    put("VERGI_NO", ed_vergi_no->text());
    put("OZEL_ALAN_1", ed_ozel_alan_1->text());
    put("OZEL_ALAN_2", ed_ozel_alan_2->text());
    fields.insert(QStringLiteral("TARIH"), ed_tarih->value());
    put("EVRAK_NO", ed_evrak_no->text());
    put("NOTLAR", ed_notlar->toPlainText());
    // The sale writes the header. This dialog never writes Tbl_Fatura itself.
    m_sale->setInvoiceDetails(fields);
}

bool TFrm_Fatura_Baslik::giveNumber()
{
    const QString number = m_sale->giveInvoiceNumber();
    ed_evrak_no->setText(number);
    // Returns true only for a non-empty number. The box shows whatever came back, even an empty
    // string.
    return !number.isEmpty();
}

void TFrm_Fatura_Baslik::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // m_shown makes this run once per dialog, even if it is shown again. Duzenle mode skips it
    // entirely.
    if (m_shown || m_mode != Yazdir)
        return;
    m_shown = true;
    ui::guarded(this, [this] {
        // Pending changes are posted before EVRAK_NO is read. An existing number is kept; a new
        // one is given only when the stored one is empty.
        m_sale->postPending();
        if (m_sale->dataModule()->Tbl_Fatura->value(QStringLiteral("EVRAK_NO")).toString().isEmpty())
            giveNumber();
    });
}

void TFrm_Fatura_Baslik::bt_tamamClick()
{
    // The dialog accepts only when the guarded block succeeds and also reaches its end. The
    // taken-number path returns early with done still false, so the dialog stays open.
    bool done = false;
    const bool ok = ui::guarded(this, [this, &done] {
        // Storing comes first in both modes, so the typed fields are written before any refresh or
        // check.
        store();
        if (m_mode != Yazdir) {
            done = true;
            return;
        }
        // The lines and the VAT summary are refreshed before the number check and the preview, so
        // the printed invoice uses current data.
        m_sale->dataModule()->Tbl_Fatura_Satir->refresh();
        m_sale->refreshVatSummary();
        // Another outgoing invoice with this number: this one gets the next.
        if (m_sale->invoiceNumberTaken()) {
            giveNumber();
            ui::MessageService::warning(QStringLiteral("Aynı Evrak Nolu Kayıt Mevcut !\r\nYeni Evrak No Oluşturuldu."), this);
            // The new number is now in the box; the next Tamam stores it and runs the check again.
            return;
        }
        pos::SaleReport(m_sale).preview(pos::SaleReport::Template::Invoice, this);
        // The question is asked only while the invoice is unmarked. Answering no leaves it
        // unmarked, so the next print asks again.
        if (!m_sale->invoicePrinted() && ui::MessageService::question(QStringLiteral("Fatura Yazdırıldı mı?"), this))
            m_sale->markInvoicePrinted();
        m_sale->dataModule()->Tbl_RBakiye->close();
        done = true;
    });
    if (ok && done)
        accept();
}

void TFrm_Fatura_Baslik::bt_iptalClick()
{
    m_sale->cancelPending();
    reject();
}
