/*
 * Invoice editor built on DocumentEditor: it lays out the general and detail tabs, binds the
 * header and amount fields to the document, and wires the line panel's commands. Static hook slots
 * let other parts of the program supply printing, spreadsheet import, a barcode dialog and extra
 * setup per editor; without a print or import hook the matching buttons are disabled at open.
 * openNew and openExisting allow one editor at a time, prepare the Document inside ui::guarded,
 * then call afterOpen and runModal in that order.
 */
#include "documents/fatura.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/query.h"
#include "documents/editorkit.h"
#include "master/cari_kart.h"
#include "master/stok_fiyat.h"
#include "master/stok_kart.h"
#include "master/stok_sec.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/numberformat.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/errorsound.h"
#include "ui/gridcolumn.h"
#include "ui/lookup.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using documents::Document;
using documents::HeaderBinder;
using documents::OpenMode;

namespace {

// Each hook slot is a function-local static built on first use, so registration from another
// file's startup code finds it ready.
QList<TFrm_Fatura::Hook>& hooks()
{
    static QList<TFrm_Fatura::Hook> list;
    return list;
}
TFrm_Fatura::ImportHook& importHook()
{
    static TFrm_Fatura::ImportHook hook;
    return hook;
}
TFrm_Fatura::Hook& barcodeHook()
{
    static TFrm_Fatura::Hook hook;
    return hook;
}
TFrm_Fatura::Hook& printHook()
{
    static TFrm_Fatura::Hook hook;
    return hook;
}

} // namespace

// addHook appends, and afterOpen runs every added hook in order; the three setters below replace
// their single hook.
void TFrm_Fatura::addHook(Hook hook) { hooks().append(std::move(hook)); }
void TFrm_Fatura::setImportHook(ImportHook hook) { importHook() = std::move(hook); }
void TFrm_Fatura::setBarcodeHook(Hook hook) { barcodeHook() = std::move(hook); }
void TFrm_Fatura::setPrintHook(Hook hook) { printHook() = std::move(hook); }

void TFrm_Fatura::openNew(int tipi, QWidget* parent, const QVariant& cariId, const QList<QVariant>& irsaliyeIds)
{
    // While an editor is already open, a second open does nothing.
    if (instance)
        return;
    auto* w = new TFrm_Fatura(parent);
    instance.open([w] { return w; });
    // Starts a document of kind tipi, then presets the account and pulls in dispatch notes; a
    // failure in any step deletes the editor before it is shown.
    if (!ui::guarded(parent, [&] {
            w->m_doc->start(tipi);
            // A null or invalid account id leaves CARI_ID as start() set it.
            if (!cariId.isNull() && cariId.isValid())
                w->m_doc->setHeaderValue(QStringLiteral("CARI_ID"), cariId);
            if (!irsaliyeIds.isEmpty())
                w->m_doc->transferDispatchNotes(irsaliyeIds);
        })) {
        delete w;
        return;
    }
    w->afterOpen();
    runModal(w);
}

void TFrm_Fatura::openExisting(const QVariant& id, OpenMode mode, QWidget* parent)
{
    if (instance)
        return;
    auto* w = new TFrm_Fatura(parent);
    instance.open([w] { return w; });
    bool found = false;
    // Either a failure or no matching record deletes the editor before it is shown.
    if (!ui::guarded(parent, [&] { found = w->m_doc->open(id, mode); }) || !found) {
        if (!found)
            ui::MessageService::warning(QStringLiteral("Kayıt bulunamadı !"), parent);
        delete w;
        return;
    }
    w->afterOpen();
    runModal(w);
}

TFrm_Fatura::TFrm_Fatura(QWidget* parent)
    : DocumentEditor(store::DocumentTable::Fatura, "TFrm_Fatura", QStringLiteral("Fatura-Fiş İşlemler"), parent)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // A read-only list of cash boxes (ID, KASA) feeds the lookup beside "Kapalı Fatura". A failed
    // open is reported but does not stop the editor from being built.
    m_kasaLkp = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
    m_kasaLkp->setSelectSql(QStringLiteral("select id, kasa from kasa order by id"));
    m_kasaLkp->setReadOnly(true);
    m_kasaModel = new data::DataSetModel(m_kasaLkp, this);
    ui::guarded(parent, [&] { m_kasaLkp->open(); });

    // The six invoice kind codes and their captions for the read-only kind box; a code without an
    // entry shows empty.
    QList<QPair<int, QString>> kinds = {
        {codes::Tipi::AlisFatura, QStringLiteral("ALIŞ (FATURA-FİŞ)")},
        {codes::Tipi::AlisIadeFatura, QStringLiteral("ALIŞ İADE (FATURA-FİŞ)")},
        {codes::Tipi::SatisFatura, QStringLiteral("SATIŞ (FATURA-FİŞ)")},
        {codes::Tipi::SatisIadeFatura, QStringLiteral("SATIŞ İADE (FATURA-FİŞ)")},
        {codes::Tipi::HizliSatis, QStringLiteral("HIZLI SATIŞ")},
        {codes::Tipi::HizliSatisIade, QStringLiteral("HIZLI SATIŞ İADE")},
    };
    kindBox(kinds);
    m_tabs->setObjectName(QStringLiteral("pc_fatura"));
    // Added first, the general page is the tab afterOpen brings up.
    m_tabs->addTab(buildGeneral(), QStringLiteral("Genel Bilgiler"));
    m_tabs->addTab(buildDetails(), QStringLiteral("Detay Bilgiler"));

    m_yazdir = button(QStringLiteral("Yazdır"), "bt_yazdir", this);
    m_excel = new QToolButton(this);
    m_excel->setObjectName(QStringLiteral("bt_excel"));
    m_excel->setText(QStringLiteral("Excel'den Aktar"));
    m_excel->setPopupMode(QToolButton::InstantPopup);
    auto* excelMenu = new QMenu(m_excel);
    QAction* byBarcode = excelMenu->addAction(QStringLiteral("Barkod Koduna Göre Aktar"));
    byBarcode->setObjectName(QStringLiteral("mi_barkod_aktar"));
    QAction* byCode = excelMenu->addAction(QStringLiteral("Ürün Koduna Göre Aktar"));
    byCode->setObjectName(QStringLiteral("mi_kod_aktar"));
    m_excel->setMenu(excelMenu);
    // The hook is checked at click time: true imports by barcode, false by product code.
    connect(byBarcode, &QAction::triggered, this, [this] {
        if (importHook())
            importHook()(this, true);
    });
    connect(byCode, &QAction::triggered, this, [this] {
        if (importHook())
            importHook()(this, false);
    });
    // Print and import are switched off in view mode along with the bound editors.
    m_editOnly << m_yazdir << m_excel;

    auto* top = new QHBoxLayout;
    top->addWidget(m_kind);
    top->addStretch();
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_tabs, 1);
    main->addLayout(bottomRow({m_yazdir, m_excel}));

    connect(m_yazdir, &QPushButton::clicked, this, &TFrm_Fatura::bt_yazdirClick);
    // Every header reload also recomputes whether the cash box is shown.
    connect(m_doc, &Document::headerChanged, this, &TFrm_Fatura::showKasa);
    resize(1180, 740);
}

TFrm_Fatura::~TFrm_Fatura() = default;

QWidget* TFrm_Fatura::buildGeneral()
{
    auto* page = new QWidget(m_tabs);
    // Both formats are parented to the page: whole numbers for due days and tevkifat parts, two
    // decimals for the discount rate.
    store::NumberFormat* whole = new store::NumberFormat(store::NumberFormat::Kind::Money, page);
    whole->setDecimals(0);
    store::NumberFormat* rate = new store::NumberFormat(store::NumberFormat::Kind::Money, page);
    rate->setDecimals(2);

    auto* head = new QGridLayout;
    addNumberAndDate(head, 0, page);
    head->addWidget(caption(QStringLiteral("Cari Hesap :"), page), 2, 0);
    head->addLayout(accountRow(page), 2, 1);
    auto* vade = numberBox("ne_vade", whole, page, 60);
    auto* vadeTarihi = new ui::DateEdit(page);
    vadeTarihi->setObjectName(QStringLiteral("de_vade_tarihi"));
    head->addWidget(caption(QStringLiteral("Vade Tarihi :"), page), 3, 0);
    auto* due = new QHBoxLayout;
    due->addWidget(vade);
    due->addWidget(vadeTarihi);
    due->addStretch();
    head->addLayout(due, 3, 1);

    auto* irsNo = textBox("ed_irsaliye_no", 20, page);
    irsNo->setMaximumWidth(220);
    auto* irsTarihi = new ui::DateEdit(page);
    irsTarihi->setObjectName(QStringLiteral("de_irsaliye_tarihi"));
    m_kapali = new QCheckBox(QStringLiteral("Kapalı Fatura"), page);
    m_kapali->setObjectName(QStringLiteral("cb_kapali_fatura"));
    m_kasa = new ui::LookupCombo(page);
    m_kasa->setObjectName(QStringLiteral("lc_kasa"));
    m_kasa->setLookupModel(m_kasaModel, QStringLiteral("ID"), QStringLiteral("KASA"));
    m_yazdirildi = new QCheckBox(QStringLiteral("Fatura Yazdırıldı mı ?"), page);
    m_yazdirildi->setObjectName(QStringLiteral("cb_yazdirildi"));
    auto* cariIsle = new QCheckBox(QStringLiteral("Carilere İşle"), page);
    cariIsle->setObjectName(QStringLiteral("cb_carilere_isle"));
    auto* stokIsle = new QCheckBox(QStringLiteral("Stoklara İşle"), page);
    stokIsle->setObjectName(QStringLiteral("cb_stoklara_isle"));
    head->addWidget(caption(QStringLiteral("İrsaliye No :"), page), 0, 2);
    head->addWidget(irsNo, 0, 3);
    head->addWidget(caption(QStringLiteral("İrsaliye Tarihi :"), page), 1, 2);
    head->addWidget(irsTarihi, 1, 3);
    auto* closed = new QHBoxLayout;
    closed->addWidget(m_kapali);
    closed->addWidget(m_kasa, 1);
    head->addLayout(closed, 2, 3);
    auto* flags = new QHBoxLayout;
    flags->addWidget(m_yazdirildi);
    flags->addWidget(cariIsle);
    flags->addWidget(stokIsle);
    flags->addStretch();
    head->addLayout(flags, 3, 3);
    head->setColumnStretch(1, 3);
    head->setColumnStretch(3, 2);

    // Line panel.
    auto* urunEkle = button(QStringLiteral("Ürün Ekle"), "bt_urun_ekle", page);
    // Insert adds a product from anywhere in the editor.
    urunEkle->setShortcut(QKeySequence(Qt::Key_Insert));
    auto* urunSil = button(QStringLiteral("Ürün Sil"), "bt_urun_sil", page);
    auto* barkodOkut = button(QStringLiteral("Barkod Okut"), "bt_barkod_okut", page);
    auto* irsaliyeAktar = button(QStringLiteral("İrsaliye Aktar"), "bt_irsaliye_aktar", page);
    auto* stokKart = button(QStringLiteral("Stok Kartı"), "bt_stok_karti", page);
    auto* kdvDahil = button(QStringLiteral("Fiyat Kdv Dahil"), "bt_fiyat_kdv_dahil", page);
    auto* kdvHaric = button(QStringLiteral("Fiyat Kdv Hariç"), "bt_fiyat_kdv_haric", page);
    auto* fiyatSec = button(QStringLiteral("Fiyat Seç"), "bt_fiyat_sec", page);
    // "Stok Kartı" is left out, so it stays usable in view mode.
    m_editOnly << urunEkle << urunSil << barkodOkut << irsaliyeAktar << kdvDahil << kdvHaric << fiyatSec;
    auto* panel = new QHBoxLayout;
    for (QPushButton* b : {urunEkle, urunSil, barkodOkut, irsaliyeAktar, stokKart, kdvDahil, kdvHaric, fiyatSec})
        panel->addWidget(b);
    panel->addStretch();
    panel->addWidget(new QLabel(QStringLiteral("Barkod :"), page));
    panel->addWidget(barcodeBox(page));

    // The depot column shows DEPO_ADI for DEPO_ID; the VAT column shows captions for states 1 and
    // 2 only.
    auto* depoLookup = new ui::Lookup(this);
    depoLookup->setModel(m_depoModel, QStringLiteral("ID"), QStringLiteral("DEPO_ADI"));
    auto* kdvLookup = new ui::Lookup({{1, codes::kdvDurumCaption(1)}, {2, codes::kdvDurumCaption(2)}}, this);
    // Six columns are editable. Rows with an IRSALIYE_ID, lines taken from a dispatch note, keep
    // DEPO_ID and MIKTAR fixed and are drawn red, while price, VAT and discount stay editable.
    setupLines(page,
               {
                   ui::GridColumn(QStringLiteral("STOK_KODU"), QStringLiteral("Ürün Kodu")).locked().withWidth(110),
                   ui::GridColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı")).locked(),
                   ui::GridColumn(QStringLiteral("DEPO_ID"), QStringLiteral("Depo")).withLookup(depoLookup).withWidth(110),
                   ui::GridColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), ui::ColumnFormat::Quantity).withWidth(80),
                   ui::GridColumn(QStringLiteral("BIRIM"), QStringLiteral("Birim")).locked().withWidth(60),
                   ui::GridColumn(QStringLiteral("FIYAT"), QStringLiteral("Birim Fiyat"), ui::ColumnFormat::Money)
                       .withPattern(QStringLiteral(",0.0000 ;-,0.0000 "))
                       .withWidth(100),
                   ui::GridColumn(QStringLiteral("KDV_DURUM"), QStringLiteral("Kdv Durumu")).withLookup(kdvLookup).withWidth(85),
                   ui::GridColumn(QStringLiteral("KDV_ORANI"), QStringLiteral("Kdv %"), ui::ColumnFormat::Int).withWidth(55),
                   ui::GridColumn(QStringLiteral("ISKONTO_ORANI"), QStringLiteral("İsk. %"), ui::ColumnFormat::Money).withWidth(60),
                   ui::GridColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), ui::ColumnFormat::Money).locked().withWidth(110),
                   ui::GridColumn(QStringLiteral("ID"), QStringLiteral("ID"), ui::ColumnFormat::Int).hidden(),
                   ui::GridColumn(QStringLiteral("IRSALIYE_ID"), QStringLiteral("IRSALIYE_ID"), ui::ColumnFormat::Int).hidden(),
               },
               {QStringLiteral("DEPO_ID"), QStringLiteral("MIKTAR"), QStringLiteral("FIYAT"), QStringLiteral("KDV_DURUM"),
                QStringLiteral("KDV_ORANI"), QStringLiteral("ISKONTO_ORANI")},
               QStringLiteral("IRSALIYE_ID"), {QStringLiteral("DEPO_ID"), QStringLiteral("MIKTAR")});
    m_grid->addSummary(QStringLiteral("TUTAR"), ui::DataGrid::SummaryKind::Sum);

    // Footer: document amounts and totals.
    auto* altIskOran = numberBox("ne_alt_isk_oran", rate, page, 70);
    auto* altIskTutar = numberBox("ne_alt_isk_tutar", store::NumberFormat::money(), page, 100);
    auto* tevPay = numberBox("ne_tevkifat_pay", whole, page, 40);
    auto* tevPayda = numberBox("ne_tevkifat_payda", whole, page, 40);
    auto* tevkifat = numberBox("ne_tevkifat", store::NumberFormat::money(), page, 100);
    auto* yuvarla = numberBox("ne_yuvarla", store::NumberFormat::money(), page, 100);
    auto* amounts = new QGridLayout;
    amounts->addWidget(caption(QStringLiteral("Alt İskonto :"), page), 0, 0);
    auto* isk = new QHBoxLayout;
    isk->addWidget(altIskOran);
    isk->addWidget(new QLabel(QStringLiteral("%"), page));
    isk->addWidget(altIskTutar);
    isk->addStretch();
    amounts->addLayout(isk, 0, 1);
    amounts->addWidget(caption(QStringLiteral("Tevkifat :"), page), 1, 0);
    auto* tev = new QHBoxLayout;
    tev->addWidget(tevPay);
    tev->addWidget(new QLabel(QStringLiteral("/"), page));
    tev->addWidget(tevPayda);
    tev->addWidget(tevkifat);
    tev->addStretch();
    amounts->addLayout(tev, 1, 1);
    amounts->addWidget(caption(QStringLiteral("Toplam Yuvarla :"), page), 2, 0);
    amounts->addWidget(yuvarla, 2, 1, Qt::AlignLeft);
    auto* footer = new QHBoxLayout;
    footer->addLayout(amounts);
    footer->addStretch();
    // The totals here use the "ne_" prefix, and the details tab's copy uses "ne_detay_".
    footer->addLayout(totalsForm("ne_", page));

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(head);
    layout->addLayout(panel);
    layout->addWidget(m_grid, 1);
    layout->addLayout(footer);

    m_binder->bind(vade, QStringLiteral("VADE"));
    m_binder->bind(vadeTarihi, QStringLiteral("VADE_TARIHI"));
    m_binder->bind(irsNo, QStringLiteral("IRSALIYE_NO"));
    m_binder->bind(irsTarihi, QStringLiteral("IRSALIYE_TARIHI"));
    m_binder->bindCheck(m_kapali, QStringLiteral("KAPALI_FATURA"));
    m_binder->bind(m_kasa, QStringLiteral("KASA_ID"));
    m_binder->bindCheck(m_yazdirildi, QStringLiteral("YAZDIRILDI"));
    m_binder->bindCheck(cariIsle, QStringLiteral("CARI_ISLE"));
    m_binder->bindCheck(stokIsle, QStringLiteral("STOK_ISLE"));
    m_binder->bind(altIskOran, QStringLiteral("ALT_ISK_ORAN"), documents::HeaderBinder::Write::Amount);
    m_binder->bind(altIskTutar, QStringLiteral("ALT_ISK_TUTAR"), documents::HeaderBinder::Write::Amount);
    m_binder->bind(tevPay, QStringLiteral("TEVKIFAT_PAY"), documents::HeaderBinder::Write::Amount);
    m_binder->bind(tevPayda, QStringLiteral("TEVKIFAT_PAYDA"), documents::HeaderBinder::Write::Amount);
    m_binder->bindShown(tevkifat, QStringLiteral("TEVKIFAT"));
    m_binder->bind(yuvarla, QStringLiteral("YUVARLA"), documents::HeaderBinder::Write::Amount);
    // Unchecking "Kapalı Fatura" always clears the cash box.
    m_binder->setWriter(QStringLiteral("KAPALI_FATURA"), [this](const QVariant& v) {
        // The box's "True"/"False" goes to setClosedInvoice together with the chosen cash box key,
        // so the pair is written in one call.
        m_doc->setClosedInvoice(v.toString() == QLatin1String("True"), m_kasa->key());
    });
    // The cash box's visibility follows the checkbox at once, before any header reload.
    connect(m_kapali, &QCheckBox::toggled, this, &TFrm_Fatura::showKasa);

    connect(urunEkle, &QPushButton::clicked, this, &TFrm_Fatura::bt_urun_ekleClick);
    connect(urunSil, &QPushButton::clicked, this, &TFrm_Fatura::bt_urun_silClick);
    connect(barkodOkut, &QPushButton::clicked, this, &TFrm_Fatura::bt_barkod_okutClick);
    connect(irsaliyeAktar, &QPushButton::clicked, this, &TFrm_Fatura::bt_irsaliye_aktarClick);
    connect(stokKart, &QPushButton::clicked, this, &TFrm_Fatura::bt_stok_kartClick);
    connect(kdvDahil, &QPushButton::clicked, this, &TFrm_Fatura::bt_fiyat_kdv_dahilClick);
    connect(kdvHaric, &QPushButton::clicked, this, &TFrm_Fatura::bt_fiyat_kdv_haricClick);
    connect(fiyatSec, &QPushButton::clicked, this, &TFrm_Fatura::bt_fiyat_secClick);
    return page;
}

QWidget* TFrm_Fatura::buildDetails()
{
    auto* page = new QWidget(m_tabs);
    // VAT by rate and the totals again.
    m_vatModel = new data::DataSetModel(m_doc->vatSummary(), this);
    m_vatGrid = new ui::DataGrid(page);
    m_vatGrid->setObjectName(QStringLiteral("grd_kdv"));
    m_vatGrid->setModel(m_vatModel);
    m_vatGrid->setColumns({
        ui::GridColumn(QStringLiteral("MATRAH"), QStringLiteral("Matrah"), ui::ColumnFormat::Money).withWidth(120),
        ui::GridColumn(QStringLiteral("KDV_ORANI"), QStringLiteral("Kdv"), ui::ColumnFormat::Int).withWidth(60),
        ui::GridColumn(QStringLiteral("KDVTUTAR"), QStringLiteral("Kdv Tutarı"), ui::ColumnFormat::Money).withWidth(120),
    });
    m_vatGrid->setReadOnly(true);
    m_vatGrid->addSummary(QStringLiteral("MATRAH"), ui::DataGrid::SummaryKind::Sum);
    m_vatGrid->addSummary(QStringLiteral("KDVTUTAR"), ui::DataGrid::SummaryKind::Sum);
    auto* right = new QVBoxLayout;
    right->addWidget(m_vatGrid, 1);
    right->addLayout(totalsForm("ne_detay_", page));

    auto* layout = new QHBoxLayout(page);
    // The address and delivery fields take three parts of the width, the VAT grid and totals two.
    layout->addLayout(detailsForm(page, true), 3);
    layout->addLayout(right, 2);
    return page;
}

void TFrm_Fatura::afterOpen()
{
    // The base runs first: it shows the first tab, loads values and applies view mode; the
    // invoice-specific switches follow.
    DocumentEditor::afterOpen();
    const int tipi = m_doc->tipi();
    if (!printHook())
        m_yazdir->setEnabled(false);
    if (!importHook())
        m_excel->setEnabled(false);
    // For the two fast-sale kinds, the closed-invoice box, cash box and printed flag are disabled
    // in every mode.
    if (tipi == codes::Tipi::HizliSatis || tipi == codes::Tipi::HizliSatisIade) {
        m_kapali->setEnabled(false);
        m_kasa->setEnabled(false);
        m_yazdirildi->setEnabled(false);
    }
    showKasa();
    // Hooks run last, once the document is open and the widgets show its values.
    for (const Hook& h : hooks())
        h(this);
}

void TFrm_Fatura::showKasa()
{
    // The cash box is visible only while "Kapalı Fatura" is checked.
    m_kasa->setVisible(m_kapali->isChecked());
}

void TFrm_Fatura::bt_barkod_okutClick()
{
    // With a barcode hook set, an account is required first; without one, the base behaviour
    // applies.
    if (barcodeHook()) {
        if (requireAccount())
            barcodeHook()(this);
        return;
    }
    DocumentEditor::bt_barkod_okutClick();
}

void TFrm_Fatura::bt_irsaliye_aktarClick()
{
    if (!requireAccount())
        return;
    // After an account is chosen, brings up the tab titled "Faturalandırılacak İrsaliyeler" if one
    // is present; otherwise nothing happens.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabText(i) == QStringLiteral("Faturalandırılacak İrsaliyeler"))
            m_tabs->setCurrentIndex(i);
}

void TFrm_Fatura::bt_fiyat_kdv_dahilClick()
{
    // Sets KDV_DURUM to 2 on every line; "Fiyat Kdv Hariç" sets 1, the other state the VAT
    // column's lookup shows.
    ui::guarded(this, [&] { m_doc->setEveryLine(QStringLiteral("KDV_DURUM"), 2); });
}

void TFrm_Fatura::bt_fiyat_kdv_haricClick()
{
    ui::guarded(this, [&] { m_doc->setEveryLine(QStringLiteral("KDV_DURUM"), 1); });
}

void TFrm_Fatura::bt_fiyat_secClick()
{
    TFrm_DataModule_Firma* firma = TFrm_DataModule_Firma::instance();
    // Only an administrator may pick a price; with no firm data module the user is refused too.
    if (!firma || !firma->isAdministrator()) {
        ui::MessageService::warning(QStringLiteral("Yetkiniz Yok !"), this);
        return;
    }
    if (m_doc->lineCount() == 0) {
        ui::MessageService::warning(QStringLiteral("Kayıt bulunamadı !"), this);
        return;
    }
    // With no current row the first line is used: a currentSourceRow of -1 becomes 0.
    const int row = m_grid->currentSourceRow() < 0 ? 0 : m_grid->currentSourceRow();
    const QVariant stokId = m_doc->lines()->value(row, QStringLiteral("STOK_ID"));
    // The chosen price is written to that row's FIYAT through the document, like a grid edit, and
    // errors are reported in this editor.
    TFrm_Stok_Fiyat::choose(
        stokId, [this, row](const QVariant& price) { ui::guarded(this, [&] { m_doc->setLineValue(row, QStringLiteral("FIYAT"), price); }); },
        this);
}

void TFrm_Fatura::bt_yazdirClick()
{
    // With no print hook the button is disabled at open, so this does nothing then.
    if (printHook())
        printHook()(this);
}
