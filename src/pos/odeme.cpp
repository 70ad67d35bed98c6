/*
 * Implements the shared base of the payment dialogs. It builds the bottom button bar, the print
 * checkbox and an empty content layout for subclasses to fill, and maps F2, F5, F6 and F7 to the
 * same handlers as the buttons unless Ctrl or Alt is held. Completion runs in bt_tamamClick:
 * pending lines are posted, the subclass's collect gathers payment parts, the sale is paid, then a
 * receipt is printed and a new quick sale is started. The print checkbox is loaded from an INI
 * file on first show and written back on close after that. The register and account lookup models
 * are built once per window and shared by every combo it makes.
 */
#include "odeme.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "fatura_baslik.h"
#include "master/cari_kart.h"
#include "pos/keypreview.h"
#include "pos/receipt.h"
#include "pos/receiptprinter.h"
#include "pos/salereport.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
#include "store/runtime.h"
#include "ui/errorbox.h"
#include "ui/fonts.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace pos {

// m_content gets stretch 1 at the root, so the subclass's rows take any extra height above the
// checkbox and the bar.
PaymentWindow::PaymentWindow(QuickSale* sale, const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_sale(sale)
{
    setWindowTitle(title);
    m_content = new QVBoxLayout;
    cb_yazdir = new QCheckBox(QStringLiteral("Tamam tıklayınca fiş yazdır."), this);
    cb_yazdir->setObjectName(QStringLiteral("cb_yazdir"));

    // autoDefault is off so no bar button becomes the dialog's default button by gaining focus,
    // and Enter in an edit does not click Tamam.
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumHeight(52);
        return b;
    };
    QPushButton* ok = button(QStringLiteral("Tamam\n(F2)"), "bt_tamam");
    QPushButton* cancel = button(QStringLiteral("İptal\n(F5)"), "bt_iptal");
    QPushButton* fis = button(QStringLiteral("FİŞ\n(F6)"), "bt_fis");
    QPushButton* fatura = button(QStringLiteral("FATURA\n(F7)"), "bt_fatura");
    QPushButton* designInvoice = button(QStringLiteral("Çıktı Tasarla\n(Fatura)"), "bt_tasarla_fatura");
    QPushButton* designReceipt = button(QStringLiteral("Çıktı Tasarla\n(Fiş)"), "bt_tasarla_fis");
    QFont bold = ok->font();
    bold.setBold(true);
    ok->setFont(bold);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {ok, cancel, fis, fatura, designInvoice, designReceipt})
        bar->addWidget(b);

    auto* root = new QVBoxLayout(this);
    root->addLayout(m_content, 1);
    root->addWidget(cb_yazdir);
    root->addLayout(bar);

    connect(ok, &QPushButton::clicked, this, &PaymentWindow::bt_tamamClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(fis, &QPushButton::clicked, this, &PaymentWindow::bt_fisClick);
    connect(fatura, &QPushButton::clicked, this, &PaymentWindow::bt_faturaClick);
    connect(designInvoice, &QPushButton::clicked, this, &PaymentWindow::bt_tasarla_faturaClick);
    connect(designReceipt, &QPushButton::clicked, this, &PaymentWindow::bt_tasarla_fisClick);
    // The handler returns true only for the four keys it acts on; with Ctrl or Alt held, every key
    // is passed on untouched.
    KeyPreview::install(this, [this](QKeyEvent* e) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        switch (e->key()) {
        case Qt::Key_F2:
            bt_tamamClick();
            return true;
        case Qt::Key_F5:
            reject();
            return true;
        case Qt::Key_F6:
            bt_fisClick();
            return true;
        case Qt::Key_F7:
            bt_faturaClick();
            return true;
        default:
            return false;
        }
    });
}

// The file sits under the runtime directory, so every payment window reads and writes the same
// print preference.
QString PaymentWindow::printSettingsFile() { return store::runtimeDir() + QStringLiteral("/Ayarlar/FYazdir.ini"); }

// The text is computed once from total() at creation; later changes to GENEL_TOPLAM are not
// reflected in the box.
QLineEdit* PaymentWindow::makeTotalBox(const char* name)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = ui::screenFont(QStringLiteral("Impact"));
    f.setPixelSize(30);
    f.setBold(true);
    e->setFont(f);
    e->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: rgb(200,0,0); }"));
    e->setMinimumHeight(46);
    e->setText(store::NumberFormat::formatPattern(total(), u",0.00 ;-,0.00 "));
    return e;
}

// The first call per window opens Tbl_Kasa_Lkp, or refreshes it if already open, and builds the
// model; later calls reuse that model. The combo shows KASA and keys on ID, and is clearable, so
// its key can come back null.
ui::LookupCombo* PaymentWindow::makeKasaCombo(const char* name, const QVariant& key)
{
    TFrm_DataModule* dm = m_sale->dataModule();
    if (!m_kasaModel) {
        if (dm->Tbl_Kasa_Lkp->isOpen())
            dm->Tbl_Kasa_Lkp->refresh();
        else
            dm->Tbl_Kasa_Lkp->open();
        m_kasaModel = new data::DataSetModel(dm->Tbl_Kasa_Lkp, this);
    }
    auto* c = new ui::LookupCombo(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setLookupModel(m_kasaModel, QStringLiteral("ID"), QStringLiteral("KASA"));
    c->setClearable(true);
    c->setKey(key);
    c->setMinimumWidth(220);
    return c;
}

// Same lazy model scheme as makeKasaCombo, over Tbl_Cari_Lkp showing UNVANI. The combo starts at
// the sale's account, and each key change is routed to accountChanged.
ui::LookupCombo* PaymentWindow::makeCariCombo(const char* name)
{
    TFrm_DataModule* dm = m_sale->dataModule();
    if (!m_cariModel) {
        if (dm->Tbl_Cari_Lkp->isOpen())
            dm->Tbl_Cari_Lkp->refresh();
        else
            dm->Tbl_Cari_Lkp->open();
        m_cariModel = new data::DataSetModel(dm->Tbl_Cari_Lkp, this);
    }
    auto* c = new ui::LookupCombo(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setLookupModel(m_cariModel, QStringLiteral("ID"), QStringLiteral("UNVANI"));
    c->setClearable(true);
    c->setKey(m_sale->account());
    c->setMinimumWidth(260);
    connect(c, &ui::LookupCombo::keyChanged, this, &PaymentWindow::accountChanged);
    return c;
}

// Read from the current row of Tbl_Fatura, so it follows whatever invoice row that shared dataset
// is on; a null value converts to 0.
double PaymentWindow::total() const { return m_sale->dataModule()->Tbl_Fatura->value(QStringLiteral("GENEL_TOPLAM")).toDouble(); }

// An unchanged key is ignored, so re-selecting the same account does not call setAccount again.
void PaymentWindow::accountChanged(const QVariant& cariId)
{
    if (cariId == m_sale->account())
        return;
    ui::guarded(this, [&] { m_sale->setAccount(cariId); });
}

// Without an account there is nothing to open. After the card closes the lookup is refreshed so an
// edited title shows in the combos.
void PaymentWindow::cariBilgiClick()
{
    const QVariant cari = m_sale->account();
    if (cari.isNull()) {
        ui::MessageService::info(QStringLiteral("Kayıt bulunumadı !"), this);
        return;
    }
    ui::guarded(this, [&] {
        TFrm_Cari_Kart::open(master::CardMode::Edit, cari, this);
        m_sale->dataModule()->Tbl_Cari_Lkp->refresh();
    });
}

// The lookup refresh after the card lets a newly added account appear in the combos.
void PaymentWindow::cariEkleClick()
{
    ui::guarded(this, [this] {
        TFrm_Cari_Kart::open(master::CardMode::New, {}, this);
        m_sale->dataModule()->Tbl_Cari_Lkp->refresh();
    });
}

// The INI is read only on the first show. A value other than "True" or "False", or no value at
// all, leaves the checkbox as it was created.
void PaymentWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_settingsRead)
        return;
    m_settingsRead = true;
    QSettings ini(printSettingsFile(), QSettings::IniFormat);
    const QString v = ini.value(QStringLiteral("Yazdir/Yazdir")).toString();
    if (v == QLatin1String("True"))
        cb_yazdir->setChecked(true);
    else if (v == QLatin1String("False"))
        cb_yazdir->setChecked(false);
}

// The preference is written only if it was read first, so a window closed without ever being shown
// does not overwrite the file.
void PaymentWindow::done(int r)
{
    if (m_settingsRead) {
        QSettings ini(printSettingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Yazdir/Yazdir"), QString(codes::flag(cb_yazdir->isChecked())));
    }
    QDialog::done(r);
}

// Each failing step returns early and leaves the dialog open. m_paid makes a second F2 or click
// after payment do nothing.
void PaymentWindow::bt_tamamClick()
{
    if (m_paid)
        return;
    QList<PaymentPart> parts;
    // Runs before collect; if it fails, nothing is collected or paid.
    if (!ui::guarded(this, [this] { m_sale->postPending(); }))
        return;
    if (!collect(parts))
        return;
    if (!ui::guarded(this, QStringLiteral("Ödeme kaydedilemedi, satış açık kaldı."), [&] { m_fisNo = m_sale->pay(parts); }))
        return;
    // Set straight after pay, before any printing, so a printing failure cannot lead to a second
    // payment.
    m_paid = true;
    // The sale is committed: a printer that fails now costs the paper, not the sale.
    if (PrinterSettings::load().configured()) {
        Receipt receipt;
        // With a configured receipt printer the receipt is built from the sale and handed to
        // ReceiptPrinter together with the checkbox state; otherwise the report is printed only if
        // the checkbox is ticked.
        if (ui::guarded(this, [&] { receipt = receiptFromSale(m_sale->dataModule(), receiptVariables()); }))
            ReceiptPrinter::afterPayment(receipt, cb_yazdir->isChecked(), this);
    } else if (cb_yazdir->isChecked()) {
        SaleReport report(m_sale);
        report.setVariables(receiptVariables());
        bool printed = false;
        // The warning appears only when print ran without an error but returned false; an error is
        // reported by guarded instead.
        if (ui::guarded(this, [&] { printed = report.print(SaleReport::Template::Receipt, this); }) && !printed)
            ui::MessageService::warning(QStringLiteral("Satış kaydedildi, fakat fiş yazdırılamadı. Fiş, fatura listesinden yeniden yazdırılabilir."), this);
    }
    // A new quick sale is started whether or not printing worked, and accept runs even if this
    // start fails.
    ui::guarded(this, [this] { m_sale->start(codes::Tipi::HizliSatis, false); });
    accept();
}

// Preview only; nothing is paid or committed.
void PaymentWindow::bt_fisClick()
{
    ui::guarded(this, [this] {
        SaleReport report(m_sale);
        report.setVariables(receiptVariables());
        report.preview(SaleReport::Template::Receipt, this);
    });
}

// Opens the invoice header dialog modally in its Yazdir mode.
void PaymentWindow::bt_faturaClick()
{
    TFrm_Fatura_Baslik dlg(m_sale, TFrm_Fatura_Baslik::Yazdir, this);
    dlg.exec();
}

// Opens the designer for the invoice template; unlike the receipt designer, no payment variables
// are set.
void PaymentWindow::bt_tasarla_faturaClick()
{
    ui::guarded(this, [this] {
        SaleReport(m_sale).design(SaleReport::Template::Invoice, this);
    });
}

// Sets the payment variables first so the receipt designer can show them.
void PaymentWindow::bt_tasarla_fisClick()
{
    ui::guarded(this, [this] {
        SaleReport report(m_sale);
        report.setVariables(receiptVariables());
        report.design(SaleReport::Template::Receipt, this);
    });
}

} // namespace pos
