/*
 * Modal editor for a StockReceipt, used for ordinary stock receipts and, with transfer set, for
 * warehouse transfers. The constructor opens the warehouse look-up, and the account look-up when
 * it is not a transfer, in the list transaction, then builds the kind display, the two tabs and
 * the buttons; a HeaderBinder ties each editor to a header field. After a successful start or
 * open, afterOpen loads the values and applies view-only mode. Products come in through the
 * selection dialog, the barcode box or the process-wide hooks; saving checks refusal() before
 * saveReceipt and then leaves the dialog.
 */
#include "ledgers/stok_fis_editor.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/query.h"
#include "documents/editorkit.h"
#include "ledgers/stok_fis_document.h"
#include "ledgers/stok_fis_rules.h"
#include "master/cardwindow.h"
#include "master/cari_kart.h"
#include "master/stok_kart.h"
#include "master/stok_sec.h"
#include "master/tanim.h"
#include "reports/datamodul_rapor.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/buddies.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/errorsound.h"
#include "ui/gridcolumn.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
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

namespace ledgers {

namespace {

// Each hook is a function-local static shared by every editor. It is empty until a setter fills
// it, and every use tests it before calling.
ReceiptEditor::ImportHook& importHook()
{
    static ReceiptEditor::ImportHook hook;
    return hook;
}
ReceiptEditor::Hook& barcodeHook()
{
    static ReceiptEditor::Hook hook;
    return hook;
}
ReceiptEditor::Hook& labelHook()
{
    static ReceiptEditor::Hook hook;
    return hook;
}

// The set is only configured here; the constructor opens it, or refresh reloads it later.
data::DataSet* lookupSet(TFrm_DataModule* dm, const QString& sql, QObject* parent)
{
    auto* ds = new data::DataSet(dm->IBDatabase, dm->Tr_List, parent);
    ds->setSelectSql(sql);
    ds->setReadOnly(true);
    return ds;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A maxLength of 0 or less keeps QLineEdit's default limit.
QLineEdit* textBox(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Without auto-default, Enter in the dialog does not press the button that last had focus.
    b->setAutoDefault(false);
    return b;
}

// In a transfer both warehouse boxes use this one model, so they list the same warehouses.
ui::LookupCombo* depoBox(const char* name, data::DataSetModel* model, QWidget* parent)
{
    auto* box = new ui::LookupCombo(parent);
    box->setObjectName(QLatin1String(name));
    box->setLookupModel(model, QStringLiteral("ID"), QStringLiteral("DEPO_ADI"));
    box->setClearable(true);
    box->setMinimumWidth(220);
    return box;
}

} // namespace

// Import and barcode hooks are looked up at click time, but the label hook also decides in build()
// whether "Etikete Gönder" is shown, so it must be set before an editor is constructed.
void ReceiptEditor::setImportHook(ImportHook hook) { importHook() = std::move(hook); }
void ReceiptEditor::setBarcodeHook(Hook hook) { barcodeHook() = std::move(hook); }
void ReceiptEditor::setLabelHook(Hook hook) { labelHook() = std::move(hook); }

ReceiptEditor::ReceiptEditor(bool transfer, QWidget* parent)
    : ui::ButtonExitDialog(parent, true)
    , m_transfer(transfer)
{
    setModal(true);
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // The document is parented to the editor and is destroyed with it.
    m_doc = new StockReceipt(dm, this);
    m_cariLkp = lookupSet(dm, QStringLiteral("select id, kodu, unvani from cari order by unvani collate pxw_turk"), this);
    m_depoLkp = lookupSet(dm, QStringLiteral("select id, depo_adi from depo order by id"), this);
    m_cariModel = new data::DataSetModel(m_cariLkp, this);
    m_depoModel = new data::DataSetModel(m_depoLkp, this);
    // A transfer has no account box, so the account look-up stays closed; errors while opening are
    // handled by ui::guarded over the parent.
    ui::guarded(parent, [&] {
        if (!m_transfer)
            m_cariLkp->open();
        m_depoLkp->open();
    });
    build();
    ui::EnterAsTab::install(this);
    resize(1000, 680);
}

ReceiptEditor::~ReceiptEditor() = default;

void ReceiptEditor::build()
{
    // The binder must exist before buildGeneral and buildDetails, which bind their editors to it.
    m_binder = new documents::HeaderBinder(m_doc, this);

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cb_tipi"));
    // Every kind from StokGiris to DepoTransfer is listed with its code as item data, so showKind
    // can find it with findData.
    for (int t = codes::StokFisTipi::StokGiris; t <= codes::StokFisTipi::DepoTransfer; ++t)
        m_kind->addItem(codes::stokFisCaption(t), t);
    // Shows the kind, never changes it; not disabled, so it stays readable.
    m_kind->setFocusPolicy(Qt::NoFocus);
    // Mouse clicks pass through, so the list never opens, while the text stays in normal, not
    // greyed, colours.
    m_kind->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_kind->setMinimumWidth(240);
    QFont big = m_kind->font();
    big.setBold(true);
    m_kind->setFont(big);
    m_direction = new QLabel(this);
    m_direction->setObjectName(QStringLiteral("lb_yon"));
    m_direction->setFont(big);
    m_direction->setMinimumWidth(300);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pc_fis"));
    m_tabs->addTab(buildGeneral(), QStringLiteral("Genel Bilgiler"));
    m_tabs->addTab(buildDetails(), QStringLiteral("Detay Bilgiler"));

    m_yeni = button(QStringLiteral("Yeni"), "bt_yeni", this);
    // "Yeni" is never shown, although afterOpen still enables or disables it with the other
    // buttons.
    m_yeni->hide();
    m_yazdir = button(QStringLiteral("Yazdır"), "bt_yazdir", this);
    m_tasarla = button(QStringLiteral("Çıktı Tasarla"), "bt_cikti_tasarla", this);
    m_kaydet = button(QStringLiteral("Kaydet"), "bt_kaydet", this);
    m_iptal = button(QStringLiteral("İptal"), "bt_iptal", this);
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
    // The import hook is given true for barcode matching and false for product-code matching.
    connect(byBarcode, &QAction::triggered, this, [this] {
        if (importHook())
            importHook()(this, true);
    });
    connect(byCode, &QAction::triggered, this, [this] {
        if (importHook())
            importHook()(this, false);
    });
    auto* etikete = button(QStringLiteral("Etikete Gönder"), "bt_etikete_gonder", this);
    connect(etikete, &QPushButton::clicked, this, [this] {
        if (labelHook())
            labelHook()(this);
    });
    // The label button is hidden for transfers, and also when no label hook exists at construction
    // time.
    if (m_transfer || !labelHook())
        etikete->hide();
    // Transfers keep "Yazdır" but hide print design and Excel import.
    if (m_transfer) {
        m_tasarla->hide();
        m_excel->hide();
    }

    auto* top = new QHBoxLayout;
    top->addWidget(m_kind);
    top->addWidget(m_direction);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_yeni);
    bottom->addWidget(m_yazdir);
    bottom->addWidget(m_tasarla);
    bottom->addWidget(m_excel);
    bottom->addWidget(etikete);
    bottom->addStretch();
    bottom->addWidget(m_kaydet);
    bottom->addWidget(m_iptal);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_tabs, 1);
    main->addLayout(bottom);

    connect(m_kaydet, &QPushButton::clicked, this, &ReceiptEditor::bt_kaydetClick);
    connect(m_iptal, &QPushButton::clicked, this, &ReceiptEditor::bt_iptalClick);
    connect(m_yazdir, &QPushButton::clicked, this, &ReceiptEditor::bt_yazdirClick);
    connect(m_tasarla, &QPushButton::clicked, this, &ReceiptEditor::bt_cikti_tasarlaClick);
}

QWidget* ReceiptEditor::buildGeneral()
{
    auto* page = new QWidget(m_tabs);
    auto* evrakNo = textBox("ed_evrak_no", 20, page);
    evrakNo->setMaximumWidth(220);
    auto* tarih = new ui::DateEdit(page);
    tarih->setObjectName(QStringLiteral("de_tarih"));
    tarih->setFixedWidth(130);
    auto* saat = new QTimeEdit(page);
    saat->setObjectName(QStringLiteral("te_saat"));
    saat->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* teslimEden = textBox("ed_teslim_eden", 100, page);
    auto* teslimAlan = textBox("ed_teslim_alan", 100, page);
    auto* aciklama = textBox("ed_aciklama", 200, page);

    auto* head = new QGridLayout;
    head->addWidget(caption(QStringLiteral("Evrak No :"), page), 0, 0);
    head->addWidget(evrakNo, 0, 1);
    head->addWidget(caption(QStringLiteral("Evrak Tarihi :"), page), 1, 0);
    auto* when = new QHBoxLayout;
    when->addWidget(tarih);
    when->addWidget(saat);
    when->addStretch();
    head->addLayout(when, 1, 1);
    // The warehouse and account rows start below the document number and date. Each depoRow call
    // moves row on by one, so a transfer fills rows 2 and 3, and other kinds put the account on
    // row 2 and the warehouse on row 3.
    int row = 2;
    auto depoRow = [&](const QString& text, ui::LookupCombo* box, const char* buttonName) {
        head->addWidget(caption(text, page), row, 0);
        auto* l = new QHBoxLayout;
        l->addWidget(box, 1);
        auto* b = button(QStringLiteral("..."), buttonName, page);
        b->setToolTip(QStringLiteral("Depo Tanımları"));
        b->setFixedWidth(28);
        // Every "..." button leads to the warehouse definitions and then reloads the look-up.
        connect(b, &QPushButton::clicked, this, &ReceiptEditor::bt_depoClick);
        l->addWidget(b);
        head->addLayout(l, row++, 1);
    };
    // m_cari and m_yeniCari are created only in the non-transfer branch, and m_transferDepo only
    // in the transfer branch.
    if (m_transfer) {
        m_depo = depoBox("lc_depo", m_depoModel, page);
        m_transferDepo = depoBox("lc_transfer_depo", m_depoModel, page);
        depoRow(QStringLiteral("Çıkış Depo :"), m_depo, "bt_cikis_depo");
        depoRow(QStringLiteral("Giriş Depo :"), m_transferDepo, "bt_giris_depo");
    } else {
        m_cari = new ui::LookupCombo(page);
        m_cari->setObjectName(QStringLiteral("lc_cari"));
        m_cari->setLookupModel(m_cariModel, QStringLiteral("ID"), QStringLiteral("UNVANI"));
        m_cari->setClearable(true);
        m_cari->setMinimumWidth(260);
        m_yeniCari = button(QStringLiteral("+"), "bt_yeni_cari", page);
        m_yeniCari->setToolTip(QStringLiteral("Yeni Cari Hesap"));
        m_yeniCari->setFixedWidth(28);
        auto* cariKart = button(QStringLiteral("Kart"), "bt_cari_kart", page);
        head->addWidget(caption(QStringLiteral("Cari Hesap :"), page), row, 0);
        auto* who = new QHBoxLayout;
        who->addWidget(m_cari, 1);
        who->addWidget(m_yeniCari);
        who->addWidget(cariKart);
        head->addLayout(who, row++, 1);
        connect(m_yeniCari, &QPushButton::clicked, this, &ReceiptEditor::bt_yeni_cariClick);
        connect(cariKart, &QPushButton::clicked, this, &ReceiptEditor::bt_cari_kartClick);
        m_depo = depoBox("lc_depo", m_depoModel, page);
        depoRow(QStringLiteral("Depo :"), m_depo, "bt_depo");
    }
    // The delivery and description fields fill columns 2 and 3 of rows 0 to 2, beside the rows on
    // the left.
    head->addWidget(caption(QStringLiteral("Teslim Eden :"), page), 0, 2);
    head->addWidget(teslimEden, 0, 3);
    head->addWidget(caption(QStringLiteral("Teslim Alan :"), page), 1, 2);
    head->addWidget(teslimAlan, 1, 3);
    head->addWidget(caption(QStringLiteral("Açıklama :"), page), 2, 2);
    head->addWidget(aciklama, 2, 3);
    head->setColumnStretch(1, 3);
    head->setColumnStretch(3, 2);

    m_urunEkle = button(QStringLiteral("Ürün Ekle"), "bt_urun_ekle", page);
    m_urunEkle->setShortcut(QKeySequence(Qt::Key_Insert));
    m_urunSil = button(QStringLiteral("Ürün Sil"), "bt_urun_sil", page);
    m_barkodOkut = button(QStringLiteral("Barkod Okut"), "bt_barkod_okut", page);
    auto* stokKart = button(QStringLiteral("Stok Kartı"), "bt_stok_karti", page);
    m_barkod = textBox("Ed_Barkod", 40, page);
    m_barkod->setPlaceholderText(QStringLiteral("Barkod / Ürün Kodu"));
    m_barkod->setMinimumWidth(180);
    // Opting out of EnterAsTab lets Return reach returnPressed, so one scan adds one product at
    // once.
    m_barkod->setProperty(ui::EnterAsTab::kOptOut, true);
    auto* panel = new QHBoxLayout;
    for (QPushButton* b : {m_urunEkle, m_urunSil, m_barkodOkut, stokKart})
        panel->addWidget(b);
    panel->addStretch();
    panel->addWidget(new QLabel(QStringLiteral("Barkod :"), page));
    panel->addWidget(m_barkod);

    m_grid = new ui::DataGrid(page);
    m_grid->setObjectName(QStringLiteral("grd_satir"));
    // Only quantity and unit price can be edited in the grid; the other columns are locked.
    m_linesModel = new documents::LinesModel(m_doc, this);
    m_linesModel->setEditableFields({QStringLiteral("MIKTAR"), QStringLiteral("FIYAT")});
    m_grid->setModel(m_linesModel);
    m_grid->setColumns({
        ui::GridColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı")).locked(),
        ui::GridColumn(QStringLiteral("STOK_KODU"), QStringLiteral("Ürün Kodu")).locked().withWidth(120),
        ui::GridColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), ui::ColumnFormat::Quantity).withWidth(90),
        ui::GridColumn(QStringLiteral("BIRIM"), QStringLiteral("Birim")).locked().withWidth(60),
        ui::GridColumn(QStringLiteral("FIYAT"), QStringLiteral("Birim Fiyat"), ui::ColumnFormat::Money)
            .withPattern(QStringLiteral(",0.0000 ;-,0.0000 "))
            .withWidth(110),
        ui::GridColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), ui::ColumnFormat::Money).locked().withWidth(120),
        ui::GridColumn(QStringLiteral("ID"), QStringLiteral("ID"), ui::ColumnFormat::Int).hidden(),
    });
    m_grid->setReadOnly(false);
    m_grid->setStretchField(QStringLiteral("STOK_ADI"));
    // The footer shows the line count under the product name and the sum of TUTAR under the
    // amount.
    m_grid->addSummary(QStringLiteral("STOK_ADI"), ui::DataGrid::SummaryKind::Count, QStringLiteral("Toplam Satır: ,0"));
    m_grid->addSummary(QStringLiteral("TUTAR"), ui::DataGrid::SummaryKind::Sum);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(head);
    layout->addLayout(panel);
    layout->addWidget(m_grid, 1);

    m_binder->bind(evrakNo, QStringLiteral("EVRAK_NO"));
    m_binder->bind(tarih, QStringLiteral("TARIH"));
    m_binder->bind(saat, QStringLiteral("SAAT"));
    m_binder->bind(teslimEden, QStringLiteral("TESLIM_EDEN"));
    m_binder->bind(teslimAlan, QStringLiteral("TESLIM_ALAN"));
    m_binder->bind(aciklama, QStringLiteral("ACIKLAMA"));
    if (m_cari)
        m_binder->bind(m_cari, QStringLiteral("CARI_ID"));
    m_binder->bind(m_depo, QStringLiteral("DEPO_ID"));
    if (m_transferDepo)
        m_binder->bind(m_transferDepo, QStringLiteral("TRANSFER_DEPO_ID"));
    // A transfer refuses the other side's warehouse before anything is written.
    for (const QString& field : {QStringLiteral("DEPO_ID"), QStringLiteral("TRANSFER_DEPO_ID")}) {
        m_binder->setWriter(field, [this, field](const QVariant& v) {
            if (const QString why = m_doc->warehouseRefusal(field, v); !why.isEmpty()) {
                ui::MessageService::warning(why, this);
                // Reloading puts the stored value back into the box the user just changed.
                m_binder->load();
                return;
            }
            m_doc->setWarehouse(field, v);
        });
    }

    connect(m_urunEkle, &QPushButton::clicked, this, &ReceiptEditor::bt_urun_ekleClick);
    connect(m_urunSil, &QPushButton::clicked, this, &ReceiptEditor::bt_urun_silClick);
    connect(m_barkodOkut, &QPushButton::clicked, this, &ReceiptEditor::bt_barkod_okutClick);
    connect(stokKart, &QPushButton::clicked, this, &ReceiptEditor::bt_stok_kartiClick);
    connect(m_barkod, &QLineEdit::returnPressed, this, &ReceiptEditor::Ed_BarkodReturn);
    return page;
}

QWidget* ReceiptEditor::buildDetails()
{
    auto* page = new QWidget(m_tabs);
    auto* gonderim = new ui::DateEdit(page);
    gonderim->setObjectName(QStringLiteral("de_gonderim_tarihi"));
    gonderim->setFixedWidth(130);
    auto* teslim = new ui::DateEdit(page);
    teslim->setObjectName(QStringLiteral("de_teslim_tarihi"));
    teslim->setFixedWidth(130);
    auto* teslimSekli = textBox("ed_teslim_sekli", 100, page);
    auto* teslimYeri = new QPlainTextEdit(page);
    teslimYeri->setObjectName(QStringLiteral("me_teslim_yeri"));
    teslimYeri->setMaximumHeight(70);
    // Tab moves to the next field instead of inserting a tab character; the same holds for the
    // notes box.
    teslimYeri->setTabChangesFocus(true);
    auto* notlar = new QPlainTextEdit(page);
    notlar->setObjectName(QStringLiteral("me_notlar"));
    notlar->setTabChangesFocus(true);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Gönderim Tarihi :"), gonderim);
    form->addRow(QStringLiteral("Teslim Tarihi :"), teslim);
    form->addRow(QStringLiteral("Teslim Şekli :"), teslimSekli);
    form->addRow(QStringLiteral("Teslim Yeri :"), teslimYeri);
    form->addRow(QStringLiteral("Notlar :"), notlar);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(form, 2);
    layout->addStretch(1);

    m_binder->bind(gonderim, QStringLiteral("GONDERIM_TARIHI"));
    m_binder->bind(teslim, QStringLiteral("TESLIM_TARIHI"));
    m_binder->bind(teslimSekli, QStringLiteral("TESLIM_SEKLI"));
    m_binder->bind(teslimYeri, QStringLiteral("TESLIM_YERI"), 250);
    m_binder->bind(notlar, QStringLiteral("NOTLAR"));
    return page;
}

bool ReceiptEditor::startNew(int tipi, QWidget* parent)
{
    // Returns false when starting the document threw, so run() deletes the window without showing
    // it.
    return ui::guarded(parent, [&] { m_doc->start(tipi); });
}

bool ReceiptEditor::openExisting(const QVariant& id, documents::OpenMode mode, QWidget* parent)
{
    bool found = false;
    // There are two ways to fail: an exception, which guarded reports, or a record that is not
    // found, which gets its own warning. Either way run() discards the window.
    if (!ui::guarded(parent, [&] { found = m_doc->open(id, mode); }))
        return false;
    if (!found)
        ui::MessageService::warning(QStringLiteral("Kayıt bulunamadı !"), parent);
    return found;
}

bool ReceiptEditor::startCopy(const QVariant& sourceId, QWidget* parent)
{
    bool found = false;
    if (!ui::guarded(parent, [&] { found = m_doc->startCopy(sourceId); }))
        return false;
    if (!found)
        ui::MessageService::warning(QStringLiteral("Kayıt bulunamadı !"), parent);
    return found;
}

// The order matters: the kind and captions first, then the header values, then the first tab, and
// last the view-only state taken from the loaded document.
void ReceiptEditor::afterOpen()
{
    showKind();
    ui::linkCaptions(this);
    m_binder->load();
    m_tabs->setCurrentIndex(0);
    const bool view = m_doc->isViewOnly();
    m_binder->setReadOnly(view);
    QList<QWidget*> off{m_urunEkle, m_urunSil, m_barkodOkut, m_kaydet, m_yeni, m_barkod};
    // In view-only mode the print, design and Excel buttons and new-account button are disabled
    // only for non-transfers; a transfer keeps "Yazdır" available.
    if (!m_transfer)
        off << m_yazdir << m_tasarla << m_excel << m_yeniCari;
    for (QWidget* w : off)
        w->setEnabled(!view);
    // Without an import hook, Excel import stays disabled even in an editable document; this is
    // checked again on each afterOpen.
    if (!importHook())
        m_excel->setEnabled(false);
}

void ReceiptEditor::showKind()
{
    const int tipi = m_doc->tipi();
    // A kind missing from the list gives index -1, and the combo then shows nothing.
    m_kind->setCurrentIndex(m_kind->findData(tipi));
    const QString yon = directionCaption(tipi);
    // Transfers, and kinds without a direction caption, show the fixed warehouse-to-warehouse text
    // without colour.
    if (m_transfer || yon.isEmpty()) {
        m_direction->setText(QStringLiteral("ÇIKIŞ DEPO → GİRİŞ DEPO"));
        m_direction->setStyleSheet({});
        return;
    }
    // Inbound kinds are shown in green with an up arrow, outbound kinds in red with a down arrow.
    const bool in = codes::stokFisDirection(tipi) == codes::GirisCikis::Giris;
    m_direction->setText(in ? QStringLiteral("▲ %1: stok artar").arg(yon) : QStringLiteral("▼ %1: stok azalır").arg(yon));
    m_direction->setStyleSheet(in ? QStringLiteral("color: #1b7f2a;") : QStringLiteral("color: #b3261e;"));
}

// Returns false after telling the user why and moving focus to the warehouse, so the caller can
// stop before trying any write.
bool ReceiptEditor::checkRefusal()
{
    const QString why = m_doc->refusal();
    if (why.isEmpty())
        return true;
    ui::MessageService::info(why, this);
    focusWarehouse();
    return false;
}

void ReceiptEditor::focusWarehouse()
{
    m_tabs->setCurrentIndex(0);
    const QVariant out = m_doc->headerValue(QStringLiteral("DEPO_ID"));
    (m_transferDepo && !out.isNull() && out.toLongLong() > 0 ? m_transferDepo : m_depo)->setFocus(Qt::OtherFocusReason);
}

bool ReceiptEditor::addByCode(const QString& code, double miktar)
{
    // An unknown code returns false without adding a line. A refused addProduct throws, and the
    // caller's guard catches it.
    const QVariant id = m_doc->findProduct(code);
    if (id.isNull())
        return false;
    const int row = m_doc->addProduct(id, miktar);
    // The document row is mapped through rowOfSource, because the grid's row order can differ from
    // the document's.
    m_grid->setCurrentRow(m_grid->rowOfSource(row));
    return true;
}

void ReceiptEditor::Ed_BarkodReturn()
{
    const QString code = m_barkod->text();
    // Blank input is ignored, and a refused transfer stops before the lookup.
    if (code.trimmed().isEmpty() || !checkRefusal())
        return;
    bool added = false;
    // When an exception was caught, the typed code stays in the box so it can be corrected.
    if (!ui::guarded(this, [&] { added = addByCode(code); }))
        return;
    m_barkod->clear();
    // An unknown product clears the box, plays the error sound and warns; focus then returns to
    // the box for the next scan.
    if (!added) {
        ui::ErrorSound::instance()->play();
        ui::MessageService::warning(QStringLiteral("Ürün Bulunamadı !"), this);
    }
    m_barkod->setFocus(Qt::OtherFocusReason);
}

void ReceiptEditor::bt_urun_ekleClick()
{
    if (!checkRefusal())
        return;
    // Each product picked in the selection dialog is added as a new line (not merged) inside
    // guarded, so a refusal is reported over this editor; the dialog's extra value map is ignored.
    TFrm_Stok_Sec::open(
        m_transfer ? 11 : 1,
        [this](const QVariant& stokId, double miktar, const QVariantMap&) {
            ui::guarded(this, [&] {
                const int row = m_doc->addProduct(stokId, miktar);
                m_grid->setCurrentRow(m_grid->rowOfSource(row));
            });
        },
        this);
}

void ReceiptEditor::bt_urun_silClick()
{
    if (m_doc->lineCount() == 0) {
        ui::MessageService::info(QStringLiteral("Silinecek kayıt bulunumadı !"), this);
        return;
    }
    if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), this))
        return;
    // With no current row, the first line is the one removed.
    const int row = m_grid->currentSourceRow() < 0 ? 0 : m_grid->currentSourceRow();
    ui::guarded(this, [&] { m_doc->removeLine(row); });
}

void ReceiptEditor::bt_barkod_okutClick()
{
    if (!checkRefusal())
        return;
    if (barcodeHook()) {
        barcodeHook()(this);
        return;
    }
    m_barkod->setFocus(Qt::OtherFocusReason);
}

void ReceiptEditor::bt_stok_kartiClick()
{
    const int row = m_grid->currentSourceRow();
    // Without a current row, or with a line that has no STOK_ID, the info message is shown instead
    // of the card.
    const QVariant stokId = row >= 0 ? m_doc->lines()->value(row, QStringLiteral("STOK_ID")) : QVariant();
    if (stokId.isNull()) {
        ui::MessageService::info(QStringLiteral("Kayıt bulunumadı !"), this);
        return;
    }
    ui::guarded(this, [&] { TFrm_Stok_Kart::open(master::CardMode::View, stokId, this); });
}

void ReceiptEditor::bt_cari_kartClick()
{
    const QVariant cari = m_doc->headerValue(QStringLiteral("CARI_ID"));
    // An account id of 0 counts as none, as asNumber copies an empty account into lines as 0.
    if (cari.isNull() || cari.toLongLong() == 0) {
        ui::MessageService::info(QStringLiteral("Kayıt bulunumadı !"), this);
        return;
    }
    ui::guarded(this, [&] { TFrm_Cari_Kart::open(master::CardMode::View, cari, this); });
}

void ReceiptEditor::bt_yeni_cariClick()
{
    ui::guarded(this, [&] {
        const QVariant id = TFrm_Cari_Kart::create(this);
        // A null id means no account was created, and nothing changes.
        if (id.isNull())
            return;
        // The look-up is refreshed before the id is set, so the new account already has a name to
        // show; a view-only document is left unchanged.
        m_cariLkp->refresh();
        if (!id.isNull() && !m_doc->isViewOnly())
            m_doc->setHeaderValue(QStringLiteral("CARI_ID"), id);
    });
}

void ReceiptEditor::bt_depoClick()
{
    ui::guarded(this, [&] {
        // After the warehouse definitions close, the look-up is reloaded and the binder refills
        // the boxes, so renamed warehouses show their new names.
        TFrm_Depo::open(this);
        m_depoLkp->refresh();
        m_binder->load();
    });
}

bool ReceiptEditor::print(bool design)
{
    // A value still being typed is written first.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    // Without the report module nothing is printed, and false is returned.
    auto* rp = TFrm_DataModule_Rapor::instance();
    if (!rp)
        return false;
    const int tipi = m_doc->tipi();
    QVariantMap vars{{QStringLiteral("Fis_Adi"), codes::stokFisCaption(tipi)},
                     {QStringLiteral("Fis_Yonu"), directionCaption(tipi)}};
    // A transfer names both warehouses, the way the goods go.
    vars.insert(QStringLiteral("Depolar"), m_transfer ? m_depo->name() + QStringLiteral(" → ") + m_transferDepo->name()
                                                      : m_depo->name());
    rp->setOutputVariables(vars);
    const TFrm_DataModule_Rapor::Bindings sources{
        rp->company(), {QStringLiteral("R1"), m_doc->header()}, {QStringLiteral("R2"), m_doc->lines()}};
    return design ? rp->design(QStringLiteral("RpF1.fr3"), sources, this) : rp->preview(QStringLiteral("RpF1.fr3"), sources, this);
}

void ReceiptEditor::bt_yazdirClick()
{
    ui::guarded(this, [&] { print(false); });
}

void ReceiptEditor::bt_cikti_tasarlaClick()
{
    ui::guarded(this, [&] { print(true); });
}

void ReceiptEditor::bt_kaydetClick()
{
    // A view-only document returns at once, with no message.
    if (m_doc->isViewOnly())
        return;
    // Clearing focus writes a value that is still being typed into the header before it is
    // checked.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    if (!checkRefusal())
        return;
    // The dialog closes only after a successful save; when saving throws, it stays open with the
    // entries kept.
    if (!ui::guarded(this, [&] { m_doc->saveReceipt(); }))
        return;
    leave(QDialog::Accepted);
}

void ReceiptEditor::bt_iptalClick()
{
    // The dialog is left as rejected even when cancel throws.
    ui::guarded(this, [&] { m_doc->cancel(); });
    leave(QDialog::Rejected);
}

} // namespace ledgers
