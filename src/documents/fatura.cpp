#include "documents/fatura.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/query.h"
#include "documents/editorkit.h"
#include "master/cari_kart.h"
#include "master/stok_fiyat.h"
#include "master/stok_kart.h"
#include "master/stok_sec.h"
#include "pos/errorsound.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/numberformat.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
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
using documents::OpenMode;

namespace {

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

QLineEdit* textBox(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

ui::NumberEdit* numberBox(const char* name, store::NumberFormat* format, QWidget* parent, int width = 0)
{
    auto* e = new ui::NumberEdit(format, parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The kind box's six entries; 72 and 73 have none and show empty.
const QList<QPair<int, QString>>& kinds()
{
    static const QList<QPair<int, QString>> list = {
        {codes::Tipi::AlisFatura, QStringLiteral("ALIŞ (FATURA-FİŞ)")},
        {codes::Tipi::AlisIadeFatura, QStringLiteral("ALIŞ İADE (FATURA-FİŞ)")},
        {codes::Tipi::SatisFatura, QStringLiteral("SATIŞ (FATURA-FİŞ)")},
        {codes::Tipi::SatisIadeFatura, QStringLiteral("SATIŞ İADE (FATURA-FİŞ)")},
        {codes::Tipi::HizliSatis, QStringLiteral("HIZLI SATIŞ")},
        {codes::Tipi::HizliSatisIade, QStringLiteral("HIZLI SATIŞ İADE")},
    };
    return list;
}

// Shows the editor and frees it as soon as it closes, so the next opener finds no editor.
void runModal(TFrm_Fatura* w)
{
    QPointer<TFrm_Fatura> alive(w);
    ui::execModal(w);
    delete alive.data();
}

} // namespace

void TFrm_Fatura::addHook(Hook hook) { hooks().append(std::move(hook)); }
void TFrm_Fatura::setImportHook(ImportHook hook) { importHook() = std::move(hook); }
void TFrm_Fatura::setBarcodeHook(Hook hook) { barcodeHook() = std::move(hook); }
void TFrm_Fatura::setPrintHook(Hook hook) { printHook() = std::move(hook); }

void TFrm_Fatura::openNew(int tipi, QWidget* parent, const QVariant& cariId)
{
    if (instance)
        return;
    auto* w = new TFrm_Fatura(parent);
    instance.open([w] { return w; });
    if (!ui::guarded(parent, [&] {
            w->m_doc->start(tipi);
            if (!cariId.isNull() && cariId.isValid())
                w->m_doc->setHeaderValue(QStringLiteral("CARI_ID"), cariId);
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
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("TFrm_Fatura"));
    setWindowTitle(QStringLiteral("Fatura-Fiş İşlemler"));
    setModal(true);
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    m_doc = new Document(dm, store::DocumentTable::Fatura, this);

    m_cariLkp = lookupSet(dm, QStringLiteral("select id, kodu, unvani from cari order by unvani collate pxw_turk"), this);
    m_depoLkp = lookupSet(dm, QStringLiteral("select id, depo_adi from depo order by id"), this);
    m_kasaLkp = lookupSet(dm, QStringLiteral("select id, kasa from kasa order by id"), this);
    m_cariModel = new data::DataSetModel(m_cariLkp, this);
    m_depoModel = new data::DataSetModel(m_depoLkp, this);
    m_kasaModel = new data::DataSetModel(m_kasaLkp, this);
    ui::guarded(parent, [&] {
        m_cariLkp->open();
        m_depoLkp->open();
        m_kasaLkp->open();
    });

    build();
    ui::EnterAsTab::install(this);
    resize(1180, 740);
}

TFrm_Fatura::~TFrm_Fatura() = default;

void TFrm_Fatura::build()
{
    m_binder = new documents::HeaderBinder(m_doc, this);

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cb_tipi"));
    for (const auto& k : kinds())
        m_kind->addItem(k.second, k.first);
    // Read-only: shows the kind, never changes it.
    m_kind->setFocusPolicy(Qt::NoFocus);
    m_kind->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_kind->setMinimumWidth(240);
    QFont big = m_kind->font();
    big.setBold(true);
    m_kind->setFont(big);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pc_fatura"));
    m_tabs->addTab(buildGeneral(), QStringLiteral("Genel Bilgiler"));
    m_tabs->addTab(buildDetails(), QStringLiteral("Detay Bilgiler"));

    m_kaydet = button(QStringLiteral("Kaydet"), "bt_kaydet", this);
    m_iptal = button(QStringLiteral("İptal"), "bt_iptal", this);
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
    connect(byBarcode, &QAction::triggered, this, [this] {
        if (importHook())
            importHook()(this, true);
    });
    connect(byCode, &QAction::triggered, this, [this] {
        if (importHook())
            importHook()(this, false);
    });

    auto* top = new QHBoxLayout;
    top->addWidget(m_kind);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_yazdir);
    bottom->addWidget(m_excel);
    bottom->addStretch();
    bottom->addWidget(m_kaydet);
    bottom->addWidget(m_iptal);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_tabs, 1);
    main->addLayout(bottom);

    connect(m_kaydet, &QPushButton::clicked, this, &TFrm_Fatura::bt_kaydetClick);
    connect(m_iptal, &QPushButton::clicked, this, &TFrm_Fatura::bt_iptalClick);
    connect(m_yazdir, &QPushButton::clicked, this, &TFrm_Fatura::bt_yazdirClick);
    connect(m_doc, &Document::headerChanged, this, &TFrm_Fatura::showKasa);
    connect(m_doc, &Document::linesChanged, this, &TFrm_Fatura::showCounts);
}

QWidget* TFrm_Fatura::buildGeneral()
{
    auto* page = new QWidget(m_tabs);
    store::NumberFormat* whole = new store::NumberFormat(store::NumberFormat::Kind::Money, page);
    whole->setDecimals(0);
    store::NumberFormat* rate = new store::NumberFormat(store::NumberFormat::Kind::Money, page);
    rate->setDecimals(2);

    // Header, left column.
    auto* evrakNo = textBox("ed_evrak_no", 20, page);
    evrakNo->setMaximumWidth(220);
    auto* tarih = new ui::DateEdit(page);
    tarih->setObjectName(QStringLiteral("de_tarih"));
    auto* saat = new QTimeEdit(page);
    saat->setObjectName(QStringLiteral("te_saat"));
    saat->setDisplayFormat(QStringLiteral("HH:mm"));
    m_cari = new ui::LookupCombo(page);
    m_cari->setObjectName(QStringLiteral("lc_cari"));
    m_cari->setLookupModel(m_cariModel, QStringLiteral("ID"), QStringLiteral("UNVANI"));
    m_cari->setClearable(true);
    m_cari->setMinimumWidth(280);
    m_yeniCari = button(QStringLiteral("+"), "bt_yeni_cari", page);
    m_yeniCari->setToolTip(QStringLiteral("Yeni Cari Hesap"));
    m_yeniCari->setFixedWidth(28);
    auto* cariKart = button(QStringLiteral("Cari Kart"), "bt_cari_kart", page);
    auto* vade = numberBox("ne_vade", whole, page, 60);
    auto* vadeTarihi = new ui::DateEdit(page);
    vadeTarihi->setObjectName(QStringLiteral("de_vade_tarihi"));

    // Header, right column.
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

    auto* head = new QGridLayout;
    head->addWidget(caption(QStringLiteral("Evrak No :"), page), 0, 0);
    head->addWidget(evrakNo, 0, 1);
    head->addWidget(caption(QStringLiteral("Evrak Tarihi :"), page), 1, 0);
    auto* when = new QHBoxLayout;
    when->addWidget(tarih);
    when->addWidget(saat);
    when->addStretch();
    head->addLayout(when, 1, 1);
    head->addWidget(caption(QStringLiteral("Cari Hesap :"), page), 2, 0);
    auto* who = new QHBoxLayout;
    who->addWidget(m_cari, 1);
    who->addWidget(m_yeniCari);
    who->addWidget(cariKart);
    head->addLayout(who, 2, 1);
    head->addWidget(caption(QStringLiteral("Vade Tarihi :"), page), 3, 0);
    auto* due = new QHBoxLayout;
    due->addWidget(vade);
    due->addWidget(vadeTarihi);
    due->addStretch();
    head->addLayout(due, 3, 1);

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
    m_urunEkle = button(QStringLiteral("Ürün Ekle"), "bt_urun_ekle", page);
    m_urunEkle->setShortcut(QKeySequence(Qt::Key_Insert));
    m_urunSil = button(QStringLiteral("Ürün Sil"), "bt_urun_sil", page);
    m_barkodOkut = button(QStringLiteral("Barkod Okut"), "bt_barkod_okut", page);
    m_irsaliyeAktar = button(QStringLiteral("İrsaliye Aktar"), "bt_irsaliye_aktar", page);
    auto* stokKart = button(QStringLiteral("Stok Kartı"), "bt_stok_karti", page);
    m_kdvDahil = button(QStringLiteral("Fiyat Kdv Dahil"), "bt_fiyat_kdv_dahil", page);
    m_kdvHaric = button(QStringLiteral("Fiyat Kdv Hariç"), "bt_fiyat_kdv_haric", page);
    m_fiyatSec = button(QStringLiteral("Fiyat Seç"), "bt_fiyat_sec", page);
    m_barkod = textBox("Ed_Barkod", 40, page);
    m_barkod->setPlaceholderText(QStringLiteral("Barkod / Ürün Kodu"));
    m_barkod->setMinimumWidth(180);
    auto* panel = new QHBoxLayout;
    for (QPushButton* b : {m_urunEkle, m_urunSil, m_barkodOkut, m_irsaliyeAktar, stokKart, m_kdvDahil, m_kdvHaric, m_fiyatSec})
        panel->addWidget(b);
    panel->addStretch();
    panel->addWidget(new QLabel(QStringLiteral("Barkod :"), page));
    panel->addWidget(m_barkod);

    // Lines.
    m_grid = new ui::DataGrid(page);
    m_grid->setObjectName(QStringLiteral("grd_satir"));
    m_linesModel = new documents::LinesModel(m_doc, this);
    m_linesModel->setEditableFields({QStringLiteral("DEPO_ID"), QStringLiteral("MIKTAR"), QStringLiteral("FIYAT"),
                                     QStringLiteral("KDV_DURUM"), QStringLiteral("KDV_ORANI"), QStringLiteral("ISKONTO_ORANI")});
    m_linesModel->setLock(QStringLiteral("IRSALIYE_ID"), {QStringLiteral("DEPO_ID"), QStringLiteral("MIKTAR")});
    auto* depoLookup = new ui::Lookup(this);
    depoLookup->setModel(m_depoModel, QStringLiteral("ID"), QStringLiteral("DEPO_ADI"));
    auto* kdvLookup = new ui::Lookup({{1, codes::kdvDurumCaption(1)}, {2, codes::kdvDurumCaption(2)}}, this);
    m_grid->setModel(m_linesModel);
    m_grid->setColumns({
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
    });
    m_grid->setReadOnly(false);
    m_grid->setStretchField(QStringLiteral("STOK_ADI"));
    m_grid->addSummary(QStringLiteral("TUTAR"), ui::DataGrid::SummaryKind::Sum);

    // Footer: document amounts and totals.
    auto* altIskOran = numberBox("ne_alt_isk_oran", rate, page, 70);
    auto* altIskTutar = numberBox("ne_alt_isk_tutar", nullptr, page, 100);
    altIskTutar->setNumberFormat(store::NumberFormat::money());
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

    auto totals = [&](const char* prefix) {
        auto* form = new QGridLayout;
        const QList<QPair<QString, QString>> rows = {{QStringLiteral("Toplam :"), QStringLiteral("TOPLAM")},
                                                     {QStringLiteral("İskonto Toplam :"), QStringLiteral("ISKONTO_TOPLAM")},
                                                     {QStringLiteral("Kdv Toplam :"), QStringLiteral("KDV_TOPLAM")},
                                                     {QStringLiteral("Genel Toplam :"), QStringLiteral("GENEL_TOPLAM")}};
        for (int i = 0; i < rows.size(); ++i) {
            const QByteArray name = QByteArray(prefix) + rows[i].second.toLower().toLatin1();
            auto* e = numberBox(name.constData(), store::NumberFormat::money(), page, 130);
            if (rows[i].second == QLatin1String("GENEL_TOPLAM")) {
                QFont f = e->font();
                f.setBold(true);
                e->setFont(f);
            }
            m_binder->bindShown(e, rows[i].second);
            form->addWidget(caption(rows[i].first, page), i, 0);
            form->addWidget(e, i, 1);
        }
        return form;
    };
    auto* footer = new QHBoxLayout;
    footer->addLayout(amounts);
    footer->addStretch();
    footer->addLayout(totals("ne_"));

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(head);
    layout->addLayout(panel);
    layout->addWidget(m_grid, 1);
    layout->addLayout(footer);

    m_binder->bind(evrakNo, QStringLiteral("EVRAK_NO"));
    m_binder->bind(tarih, QStringLiteral("TARIH"));
    m_binder->bind(saat, QStringLiteral("SAAT"));
    m_binder->bind(m_cari, QStringLiteral("CARI_ID"));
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
        m_doc->setClosedInvoice(v.toString() == QLatin1String("True"), m_kasa->key());
    });
    connect(m_kapali, &QCheckBox::toggled, this, &TFrm_Fatura::showKasa);
    connect(m_binder, &documents::HeaderBinder::written, this, [this](const QString& field) {
        if (field == QLatin1String("CARI_ID"))
            applyAccountLock(m_doc->accountLocked());
    });

    connect(m_urunEkle, &QPushButton::clicked, this, &TFrm_Fatura::bt_urun_ekleClick);
    connect(m_urunSil, &QPushButton::clicked, this, &TFrm_Fatura::bt_urun_silClick);
    connect(m_barkodOkut, &QPushButton::clicked, this, &TFrm_Fatura::bt_barkod_okutClick);
    connect(m_irsaliyeAktar, &QPushButton::clicked, this, &TFrm_Fatura::bt_irsaliye_aktarClick);
    connect(stokKart, &QPushButton::clicked, this, &TFrm_Fatura::bt_stok_kartClick);
    connect(m_kdvDahil, &QPushButton::clicked, this, &TFrm_Fatura::bt_fiyat_kdv_dahilClick);
    connect(m_kdvHaric, &QPushButton::clicked, this, &TFrm_Fatura::bt_fiyat_kdv_haricClick);
    connect(m_fiyatSec, &QPushButton::clicked, this, &TFrm_Fatura::bt_fiyat_secClick);
    connect(m_yeniCari, &QPushButton::clicked, this, &TFrm_Fatura::bt_yeni_cariClick);
    connect(cariKart, &QPushButton::clicked, this, &TFrm_Fatura::bt_cari_kartClick);
    connect(m_barkod, &QLineEdit::returnPressed, this, &TFrm_Fatura::Ed_BarkodReturn);
    return page;
}

QWidget* TFrm_Fatura::buildDetails()
{
    auto* page = new QWidget(m_tabs);
    auto* unvani = textBox("ed_unvani", 100, page);
    auto* adres = textBox("ed_adres", 100, page);
    auto* adresDevami = textBox("ed_adres_devami", 100, page);
    auto* vergiDairesi = textBox("ed_vergi_dairesi", 50, page);
    auto* vergiNo = textBox("ed_vergi_no", 20, page);
    auto* ozel1 = textBox("ed_ozel_alan_1", 50, page);
    auto* ozel2 = textBox("ed_ozel_alan_2", 50, page);
    auto* gonderim = new ui::DateEdit(page);
    gonderim->setObjectName(QStringLiteral("de_gonderim_tarihi"));
    auto* teslim = new ui::DateEdit(page);
    teslim->setObjectName(QStringLiteral("de_teslim_tarihi"));
    auto* teslimSekli = textBox("ed_teslim_sekli", 50, page);
    auto* teslimYeri = new QPlainTextEdit(page);
    teslimYeri->setObjectName(QStringLiteral("me_teslim_yeri"));
    teslimYeri->setMaximumHeight(60);
    teslimYeri->setTabChangesFocus(true);
    auto* notlar = new QPlainTextEdit(page);
    notlar->setObjectName(QStringLiteral("me_notlar"));
    notlar->setTabChangesFocus(true);
    auto* aciklama = textBox("ed_aciklama", 200, page);
    auto* fisNo = textBox("ed_fis_no", 20, page);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Adı/Ünvanı :"), unvani);
    form->addRow(QStringLiteral("Adres :"), adres);
    form->addRow(QStringLiteral("Adres Devamı :"), adresDevami);
    auto* vergi = new QHBoxLayout;
    vergi->addWidget(vergiDairesi, 2);
    vergi->addWidget(vergiNo, 1);
    form->addRow(QStringLiteral("Vergi Dairesi / No :"), vergi);
    auto* ozel = new QHBoxLayout;
    ozel->addWidget(ozel1);
    ozel->addWidget(ozel2);
    form->addRow(QStringLiteral("Özel Alanlar :"), ozel);
    form->addRow(QStringLiteral("Gönderim Tarihi :"), gonderim);
    form->addRow(QStringLiteral("Teslim Tarihi :"), teslim);
    form->addRow(QStringLiteral("Teslim Şekli :"), teslimSekli);
    form->addRow(QStringLiteral("Teslim Yeri :"), teslimYeri);
    form->addRow(QStringLiteral("Notlar :"), notlar);
    form->addRow(QStringLiteral("Açıklama :"), aciklama);
    form->addRow(QStringLiteral("Hızlı Satış Fiş No :"), fisNo);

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
    auto* totals = new QGridLayout;
    const QList<QPair<QString, QString>> rows = {{QStringLiteral("Toplam :"), QStringLiteral("TOPLAM")},
                                                 {QStringLiteral("İskonto Toplam :"), QStringLiteral("ISKONTO_TOPLAM")},
                                                 {QStringLiteral("Kdv Toplam :"), QStringLiteral("KDV_TOPLAM")},
                                                 {QStringLiteral("Genel Toplam :"), QStringLiteral("GENEL_TOPLAM")}};
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArray name = "ne_detay_" + rows[i].second.toLower().toLatin1();
        auto* e = numberBox(name.constData(), store::NumberFormat::money(), page, 130);
        m_binder->bindShown(e, rows[i].second);
        totals->addWidget(caption(rows[i].first, page), i, 0);
        totals->addWidget(e, i, 1);
    }
    auto* right = new QVBoxLayout;
    right->addWidget(m_vatGrid, 1);
    right->addLayout(totals);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(form, 3);
    layout->addLayout(right, 2);

    m_binder->bind(unvani, QStringLiteral("UNVANI"));
    m_binder->bind(adres, QStringLiteral("ADRES"));
    m_binder->bind(adresDevami, QStringLiteral("ADRES_DEVAMI"));
    m_binder->bind(vergiDairesi, QStringLiteral("VERGI_DAIRESI"));
    m_binder->bind(vergiNo, QStringLiteral("VERGI_NO"));
    m_binder->bind(ozel1, QStringLiteral("OZEL_ALAN_1"));
    m_binder->bind(ozel2, QStringLiteral("OZEL_ALAN_2"));
    m_binder->bind(gonderim, QStringLiteral("GONDERIM_TARIHI"));
    m_binder->bind(teslim, QStringLiteral("TESLIM_TARIHI"));
    m_binder->bind(teslimSekli, QStringLiteral("TESLIM_SEKLI"));
    m_binder->bind(teslimYeri, QStringLiteral("TESLIM_YERI"));
    m_binder->bind(notlar, QStringLiteral("NOTLAR"));
    m_binder->bind(aciklama, QStringLiteral("ACIKLAMA"));
    m_binder->bind(fisNo, QStringLiteral("FIS_NO"));
    return page;
}

void TFrm_Fatura::afterOpen()
{
    for (ui::DateEdit* d : findChildren<ui::DateEdit*>())
        d->setFixedWidth(130);
    const int tipi = m_doc->tipi();
    const int at = m_kind->findData(tipi);
    m_kind->setCurrentIndex(at); // -1 (empty) for the wholesale kinds
    m_binder->load();
    m_tabs->setCurrentIndex(0);

    const bool view = m_doc->isViewOnly();
    const bool quick = tipi == codes::Tipi::HizliSatis || tipi == codes::Tipi::HizliSatisIade;
    m_binder->setReadOnly(view);
    for (QWidget* w : QList<QWidget*>{m_urunEkle, m_urunSil, m_barkodOkut, m_kaydet, m_irsaliyeAktar, m_yazdir, m_kdvDahil,
                                      m_kdvHaric, m_fiyatSec, m_excel, m_yeniCari, m_barkod})
        w->setEnabled(!view);
    if (!printHook())
        m_yazdir->setEnabled(false);
    if (!importHook())
        m_excel->setEnabled(false);
    if (quick) {
        m_kapali->setEnabled(false);
        m_kasa->setEnabled(false);
        m_yazdirildi->setEnabled(false);
    }
    showKasa();
    showCounts();
    if (!view)
        ui::guarded(this, [&] { applyAccountLock(m_doc->accountLocked()); });
    for (const Hook& h : hooks())
        h(this);
}

void TFrm_Fatura::showKasa()
{
    m_kasa->setVisible(m_kapali->isChecked());
}

void TFrm_Fatura::showCounts()
{
    m_grid->view()->viewport()->update();
}

void TFrm_Fatura::applyAccountLock(bool locked)
{
    if (m_doc->isViewOnly())
        return;
    m_cari->setEnabled(!locked);
    m_yeniCari->setEnabled(!locked);
}

void TFrm_Fatura::refreshAll()
{
    ui::guarded(this, [&] {
        m_doc->refresh();
        applyAccountLock(m_doc->accountLocked());
    });
}

bool TFrm_Fatura::requireAccount()
{
    const QVariant cari = m_doc->headerValue(QStringLiteral("CARI_ID"));
    if (!cari.isNull() && cari.toLongLong() != 0)
        return true;
    ui::MessageService::info(QStringLiteral("Cari Hesap Seçiniz."), this);
    m_tabs->setCurrentIndex(0);
    m_cari->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TFrm_Fatura::addByCode(const QString& code, double miktar)
{
    const QString text = code.trimmed();
    if (text.isEmpty())
        return false;
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // The product's barcode, else its code.
    QVariant id = data::Query::scalar(dm->IBDatabase, dm->Tr_List, QStringLiteral("select first 1 id from stok where barkod = :B"),
                                      {{QStringLiteral("B"), text}});
    if (id.isNull())
        id = data::Query::scalar(dm->IBDatabase, dm->Tr_List, QStringLiteral("select first 1 id from stok where stok_kodu = :B"),
                                 {{QStringLiteral("B"), text}});
    if (id.isNull())
        return false;
    const int row = m_doc->addLine({id, miktar, {}});
    m_grid->setCurrentRow(m_grid->rowOfSource(row));
    return true;
}

void TFrm_Fatura::Ed_BarkodReturn()
{
    if (!requireAccount())
        return;
    const QString code = m_barkod->text();
    bool added = false;
    if (!ui::guarded(this, [&] { added = addByCode(code); }))
        return;
    m_barkod->clear();
    if (!added && !code.trimmed().isEmpty()) {
        pos::ErrorSound::instance()->play();
        ui::MessageService::warning(QStringLiteral("Ürün Bulunamadı !"), this);
    }
    m_barkod->setFocus(Qt::OtherFocusReason);
}

void TFrm_Fatura::bt_urun_ekleClick()
{
    if (!requireAccount())
        return;
    TFrm_Stok_Sec::open(
        3,
        [this](const QVariant& stokId, double miktar, const QVariantMap&) {
            ui::guarded(this, [&] {
                const int row = m_doc->addLine({stokId, miktar > 0 ? miktar : 1.0, {}});
                m_grid->setCurrentRow(m_grid->rowOfSource(row));
            });
        },
        this);
}

void TFrm_Fatura::bt_urun_silClick()
{
    if (m_doc->lineCount() == 0) {
        ui::MessageService::info(QStringLiteral("Silinecek kayıt bulunumadı !"), this);
        return;
    }
    if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), this))
        return;
    const int row = m_grid->currentSourceRow() < 0 ? 0 : m_grid->currentSourceRow();
    Document::Removal what = Document::Removal::Line;
    if (!ui::guarded(this, [&] {
            what = m_doc->removeLine(row);
            // Recomputed by the same rule as when the document was opened.
            if (m_doc->lineCount() > 0)
                applyAccountLock(m_doc->accountLocked());
        }))
        return;
    if (what == Document::Removal::DispatchNote) {
        refreshAll();
        ui::MessageService::info(QStringLiteral("Bağlı İrsaliye İptal Edildi."), this);
    }
}

void TFrm_Fatura::bt_barkod_okutClick()
{
    if (!requireAccount())
        return;
    if (barcodeHook()) {
        barcodeHook()(this);
        return;
    }
    m_barkod->setFocus(Qt::OtherFocusReason);
}

void TFrm_Fatura::bt_irsaliye_aktarClick()
{
    if (!requireAccount())
        return;
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabText(i) == QLatin1String("Faturalandırılacak İrsaliyeler"))
            m_tabs->setCurrentIndex(i);
}

void TFrm_Fatura::bt_stok_kartClick()
{
    const int row = m_grid->currentSourceRow();
    const QVariant stokId = row >= 0 ? m_doc->lines()->value(row, QStringLiteral("STOK_ID")) : QVariant();
    if (stokId.isNull()) {
        ui::MessageService::info(QStringLiteral("Kayıt bulunumadı !"), this);
        return;
    }
    ui::guarded(this, [&] { TFrm_Stok_Kart::open(master::CardMode::View, stokId, this); });
}

void TFrm_Fatura::bt_cari_kartClick()
{
    const QVariant cari = m_doc->headerValue(QStringLiteral("CARI_ID"));
    if (cari.isNull() || cari.toLongLong() == 0) {
        ui::MessageService::info(QStringLiteral("Kayıt bulunumadı !"), this);
        return;
    }
    ui::guarded(this, [&] { TFrm_Cari_Kart::open(master::CardMode::View, cari, this); });
}

void TFrm_Fatura::bt_yeni_cariClick()
{
    ui::guarded(this, [&] {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        if (TFrm_Cari_Kart::open(master::CardMode::New, {}, this) != QDialog::Accepted)
            return;
        const QVariant id = dm->Tbl_Cari_Kart->value(QStringLiteral("ID"));
        m_cariLkp->refresh();
        if (!id.isNull() && !m_doc->isViewOnly()) {
            m_doc->setHeaderValue(QStringLiteral("CARI_ID"), id);
            m_binder->load();
        }
    });
}

void TFrm_Fatura::bt_fiyat_kdv_dahilClick()
{
    ui::guarded(this, [&] { m_doc->setEveryLine(QStringLiteral("KDV_DURUM"), 2); });
}

void TFrm_Fatura::bt_fiyat_kdv_haricClick()
{
    ui::guarded(this, [&] { m_doc->setEveryLine(QStringLiteral("KDV_DURUM"), 1); });
}

void TFrm_Fatura::bt_fiyat_secClick()
{
    TFrm_DataModule_Firma* firma = TFrm_DataModule_Firma::instance();
    if (!firma || !firma->isAdministrator()) {
        ui::MessageService::warning(QStringLiteral("Yetkiniz Yok !"), this);
        return;
    }
    if (m_doc->lineCount() == 0) {
        ui::MessageService::warning(QStringLiteral("Kayıt bulunamadı !"), this);
        return;
    }
    const int row = m_grid->currentSourceRow() < 0 ? 0 : m_grid->currentSourceRow();
    const QVariant stokId = m_doc->lines()->value(row, QStringLiteral("STOK_ID"));
    TFrm_Stok_Fiyat::choose(
        stokId, [this, row](const QVariant& price) { ui::guarded(this, [&] { m_doc->setLineValue(row, QStringLiteral("FIYAT"), price); }); },
        this);
}

void TFrm_Fatura::bt_yazdirClick()
{
    if (printHook())
        printHook()(this);
}

void TFrm_Fatura::bt_kaydetClick()
{
    if (m_doc->isViewOnly())
        return;
    // A value still being typed is written first.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    if (!ui::guarded(this, [&] { m_doc->save(); }))
        return;
    leave(QDialog::Accepted);
}

void TFrm_Fatura::bt_iptalClick()
{
    ui::guarded(this, [&] { m_doc->cancel(); });
    leave(QDialog::Rejected);
}

void TFrm_Fatura::leave(int result)
{
    m_leaving = true;
    done(result);
    close();
}

void TFrm_Fatura::reject()
{
    // No close box and no Escape: the editor is left through "Kaydet" or "İptal".
    if (m_leaving)
        QDialog::reject();
}

void TFrm_Fatura::closeEvent(QCloseEvent* event)
{
    if (m_leaving) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

void TFrm_Fatura::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
