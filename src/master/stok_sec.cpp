/*
 * Builds a modal product picker that adds the chosen product, with a quantity, to a document. The
 * mode number picks the header and line datasets on the data module and the line column that links
 * them (1 and 11, 2, 3 and 5, 4). One open overload writes the line straight into that line
 * dataset. The other passes the product to a LineSink and leaves the datasets alone. Searching
 * works as in the stock list: store::findProducts picks the keys and stokRowsSql reads those rows.
 * At most one picker runs at a time, tracked by instance.
 */
#include "master/stok_sec.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "master/cardwindow.h"
#include "master/fields.h"
#include "data/datasetkeys.h"
#include "store/productsearch.h"
#include "master/stok_kart.h"
#include "master/stok_liste.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "ui/connectguarded.h"
#include "ui/datagrid.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Integer header values go into the line as numbers: an empty one becomes 0.
QVariant asNumber(const QVariant& v)
{
    // For example, null becomes 0 and "12" becomes 12. A value toInt cannot convert also becomes
    // 0.
    return v.isNull() ? QVariant(0) : QVariant(v.toInt());
}

// Uses the same mode mapping as headerOf and linesOf. addLine returns before this for an unknown
// mode, so the empty result is never used as a column name.
QString linkColumn(int mode)
{
    switch (mode) {
    case 1:
    case 11: return QStringLiteral("FIS_ID");
    case 2: return QStringLiteral("IRSALIYE_ID");
    case 3:
    case 5: return QStringLiteral("FATURA_ID");
    case 4: return QStringLiteral("SIPARIS_ID");
    default: return QString();
    }
}

} // namespace

// Returns null for any mode outside 1 to 5 and 11; addLine checks for this before writing.
data::DataSet* TFrm_Stok_Sec::headerOf(int mode)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    switch (mode) {
    case 1:
    case 11: return dm->Tbl_Stok_Fis;
    case 2: return dm->Tbl_Irsaliye;
    case 3:
    case 5: return dm->Tbl_Fatura;
    case 4: return dm->Tbl_Siparis;
    default: return nullptr;
    }
}

data::DataSet* TFrm_Stok_Sec::linesOf(int mode)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    switch (mode) {
    case 1:
    case 11: return dm->Tbl_Stok_Fis_Satir;
    case 2: return dm->Tbl_Irsaliye_Satir;
    case 3:
    case 5: return dm->Tbl_Fatura_Satir;
    case 4: return dm->Tbl_Siparis_Satir;
    default: return nullptr;
    }
}

// A second call while a picker is open returns at once. The dialog lives on this stack frame, so
// instance points at it only while exec runs and is cleared before it is destroyed. priceChoice
// matters only in mode 5.
void TFrm_Stok_Sec::open(int mode, QWidget* parent, int priceChoice)
{
    if (instance)
        return;
    TFrm_Stok_Sec w(mode, parent);
    w.setPriceChoice(priceChoice);
    instance.reset(&w);
    w.exec();
    instance.reset();
}

// Same lifetime rules as the other overload, but the chosen product goes to sink and no document
// dataset is touched.
void TFrm_Stok_Sec::open(int mode, LineSink sink, QWidget* parent)
{
    if (instance)
        return;
    TFrm_Stok_Sec w(mode, parent);
    w.setSink(std::move(sink));
    instance.reset(&w);
    w.exec();
    instance.reset();
}

TFrm_Stok_Sec::TFrm_Stok_Sec(int mode, QWidget* parent)
    : QDialog(parent)
    , m_mode(mode)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    setObjectName(QStringLiteral("TFrm_Stok_Sec"));
    setWindowTitle(QStringLiteral("Ürünler"));
    ui::EnterAsTab::install(this);

    // The picker keeps its own read-only STOK dataset on Tr_List, apart from the list window's.
    m_ds = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
    m_ds->setTable(QStringLiteral("STOK"));
    m_ds->setReadOnly(true);
    m_ds->setFetchAll(false);
    m_model = new data::DataSetModel(m_ds, this);
    m_grup = master::openGroups(QStringLiteral("stok_grup"), this);

    auto* filters = new QWidget(this);
    auto* f = new QGridLayout(filters);
    f->setContentsMargins(0, 0, 0, 0);
    m_kodu = master::lineEdit("ed_stok_kodu", 50, filters);
    // The barcode is capped at 30 characters here, against 50 in the stock list.
    m_barkod = master::lineEdit("ed_barkod", 30, filters);
    m_adi = master::lineEdit("ed_stok_adi", 250, filters);
    m_grupBox = master::groupCombo(m_grup, filters, this);
    m_miktar = new ui::MoneyEdit(filters);
    m_miktar->setObjectName(QStringLiteral("ed_miktar"));
    // The quantity starts at 1, so F2 right after a search adds one unit.
    m_miktar->setValue(1.0);
    auto* order = new QGroupBox(QStringLiteral("Sıralama"), filters);
    m_koda = new QRadioButton(QStringLiteral("Ürün Koduna Göre"), order);
    m_koda->setObjectName(QStringLiteral("rb_koda_gore"));
    m_ada = new QRadioButton(QStringLiteral("Ürün Adına Göre"), order);
    m_ada->setObjectName(QStringLiteral("rb_ada_gore"));
    m_koda->setChecked(true);
    auto* ol = new QHBoxLayout(order);
    ol->addWidget(m_koda);
    ol->addWidget(m_ada);

    auto* koduRow = new QWidget(filters);
    auto* kr = new QHBoxLayout(koduRow);
    kr->setContentsMargins(0, 0, 0, 0);
    kr->addWidget(m_kodu);
    kr->addWidget(m_barkod);
    f->addWidget(new QLabel(QStringLiteral("Kodu/Barkod "), filters), 0, 0);
    f->addWidget(koduRow, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("Ürün Adı "), filters), 1, 0);
    f->addWidget(m_adi, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("Grup Adı"), filters), 2, 0);
    f->addWidget(m_grupBox, 2, 1);
    f->addWidget(order, 3, 0, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Eklenecek Miktar :"), filters), 4, 0);
    f->addWidget(m_miktar, 4, 1);

    auto* sorgula = new QPushButton(QStringLiteral("Sorgula"), this);
    sorgula->setObjectName(QStringLiteral("bt_sorgula"));
    auto* sec = new QPushButton(QStringLiteral("<< Ürün Seç (F2)"), this);
    sec->setObjectName(QStringLiteral("bt_urun_sec"));
    auto* yeni = new QPushButton(QStringLiteral("Yeni"), this);
    yeni->setObjectName(QStringLiteral("bt_yeni"));
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("bt_kapat"));
    // No button is auto-default, so pressing Enter in a field does not click one by itself.
    for (QPushButton* b : {sorgula, sec, yeni, kapat})
        b->setAutoDefault(false);
    ui::connectGuarded(sorgula, &QPushButton::clicked, this, &TFrm_Stok_Sec::bt_sorgulaClick);
    ui::connectGuarded(sec, &QPushButton::clicked, this, &TFrm_Stok_Sec::bt_urun_secClick);
    ui::connectGuarded(yeni, &QPushButton::clicked, this, &TFrm_Stok_Sec::bt_yeniClick);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    // F2, the select button and grid row activation all end in bt_urun_secClick.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    ui::connectGuarded(f2, &QShortcut::activated, this, &TFrm_Stok_Sec::bt_urun_secClick);

    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setColumns({
        ui::GridColumn("STOK_KODU", QStringLiteral("Ürün kodu")),
        ui::GridColumn("STOK_ADI", QStringLiteral("Ürün Adı")).withWidth(260),
        ui::GridColumn("PR_NAME", QStringLiteral("Ürün Grubu")),
        ui::GridColumn("MEVCUT", QStringLiteral("Mevcut"), ui::ColumnFormat::Quantity),
    });
    ui::connectGuarded(m_grid, &ui::DataGrid::rowActivated, this, [this] { bt_urun_secClick(); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(sorgula);
    buttons->addWidget(sec);
    buttons->addWidget(yeni);
    buttons->addStretch();
    buttons->addWidget(kapat);
    auto* top = new QHBoxLayout;
    top->addWidget(filters, 1);
    top->addLayout(buttons);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_grid, 1);
    resize(640, 520);
}

TFrm_Stok_Sec::~TFrm_Stok_Sec() = default;

// Sets the row SQL before the keys, then opens the dataset. It puts the cursor on the first row so
// F2 works without a click.
void TFrm_Stok_Sec::bt_sorgulaClick()
{
    store::ProductQuery q;
    q.kodu = m_kodu->text().left(m_kodu->maxLength());
    q.barkod = m_barkod->text().left(m_barkod->maxLength());
    q.adi = m_adi->text().left(m_adi->maxLength());
    q.grupId = m_grupBox->key();
    q.order = m_ada->isChecked() ? store::ProductQuery::Order::Adi : store::ProductQuery::Order::Kodu;
    ui::guarded(this, [&] {
        m_ds->setSelectSql(master::stokRowsSql());
        data::setKeys(m_ds, store::findProducts(TFrm_DataModule::instance()->IBDatabase, q));
        m_ds->open();
        if (m_grid->rowCount() > 0)
            m_grid->setCurrentRow(0);
    });
}

// Does nothing with no open or empty result. When the grid has no current row (-1), row 0 is used.
void TFrm_Stok_Sec::bt_urun_secClick()
{
    if (!m_ds->isOpen() || m_ds->isEmpty())
        return;
    const int row = m_grid->currentSourceRow();
    addLine(row < 0 ? 0 : row);
}

// With a sink, the quantity must be above zero and every field of the chosen row goes into the
// product map. Without a sink, the line is written into the mode's line dataset in up to three
// posts.
void TFrm_Stok_Sec::addLine(int row)
{
    if (m_sink) {
        // A document line needs something to move; a typo must not become one piece.
        if (m_miktar->number() <= 0) {
            ui::MessageService::warning(QStringLiteral("Eklenecek miktar sıfırdan büyük olmalıdır !"), this);
            m_miktar->setFocus(Qt::OtherFocusReason);
            m_miktar->selectAll();
            return;
        }
        QVariantMap product;
        for (const QString& f : m_ds->fieldNames())
            product.insert(f, m_ds->value(row, f));
        m_sink(m_ds->value(row, QStringLiteral("ID")), m_miktar->number(), product);
        return;
    }
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    data::DataSet* h = headerOf(m_mode);
    data::DataSet* l = linesOf(m_mode);
    // Needs an open header with a current row; otherwise nothing is added.
    if (!h || !l || !h->isOpen() || h->currentRow() < 0)
        return;
    if (!l->isOpen())
        l->open();
    // Line tables differ by mode, so optional header fields are written only where the line
    // dataset has them. The link column, STOK_ID, MIKTAR and FIYAT are set without this check.
    auto set = [l](const char* field, const QVariant& v) {
        if (l->hasField(QLatin1String(field)))
            l->setValue(QLatin1String(field), v);
    };
    // A null price on the product becomes 0.0.
    auto price = [&](const QString& field) {
        const QVariant v = m_ds->value(row, field);
        return v.isNull() ? QVariant(0.0) : v;
    };

    // 1. A new line with the header's values.
    l->last();
    // The new line is posted first with header values only, then reopened with edit for the
    // product and quantity.
    l->append();
    l->setValue(linkColumn(m_mode), h->value(QStringLiteral("ID")));
    set("GIRIS_CIKIS", asNumber(h->value(QStringLiteral("GIRIS_CIKIS"))));
    set("TARIH", h->value(QStringLiteral("TARIH")));
    set("CARI_ID", asNumber(h->value(QStringLiteral("CARI_ID"))));
    set("EVRAK_NO", h->value(QStringLiteral("EVRAK_NO")));
    set("TIPI", asNumber(h->value(QStringLiteral("TIPI"))));
    if (m_mode == 1 || m_mode == 11)
        set("DEPO_ID", asNumber(h->value(QStringLiteral("DEPO_ID"))));
    if (m_mode == 11)
        set("TRANSFER_DEPO_ID", asNumber(h->value(QStringLiteral("TRANSFER_DEPO_ID"))));
    if (m_mode == 3 || m_mode == 5)
        set("STOK_ISLE", h->value(QStringLiteral("STOK_ISLE")));
    // For orders, a missing header delivery date becomes today.
    if (m_mode == 4) {
        const QVariant teslim = h->value(QStringLiteral("TESLIM_TARIHI"));
        set("TESLIM_TARIHI", teslim.isNull() ? QVariant(QDate::currentDate()) : teslim);
    }
    if (m_mode == 5 && TFrm_DataModule_Firma::instance())
        set("KULLANICI", TFrm_DataModule_Firma::instance()->userFullName());

    // 2. Written, then the product and the quantity.
    l->post();
    l->edit();
    l->setValue(QStringLiteral("STOK_ID"), m_ds->value(row, QStringLiteral("ID")));
    l->setValue(QStringLiteral("MIKTAR"), m_miktar->number());

    // 3. Warehouse and price by mode; the database fills what the mode leaves out.
    dm->openSettings();
    // Mode 1 takes the purchase price when GIRIS_CIKIS is 1 and the sales price when it is 2; any
    // other direction leaves FIYAT unset. Modes 2 to 4 take DEPO_ID from Tbl_Tanimlar, which
    // openSettings prepares. Mode 11 sets neither.
    switch (m_mode) {
    case 1: {
        const int dir = h->value(QStringLiteral("GIRIS_CIKIS")).toInt();
        if (dir == 1)
            l->setValue(QStringLiteral("FIYAT"), price(QStringLiteral("ALIS_FIYAT")));
        else if (dir == 2)
            l->setValue(QStringLiteral("FIYAT"), price(QStringLiteral("SATIS_FIYAT")));
        break;
    }
    case 2:
    case 3:
    case 4: set("DEPO_ID", dm->Tbl_Tanimlar->value(QStringLiteral("DEPO_ID"))); break;
    // The warehouse is posted before the price is set. m_priceChoice picks the column: 1 gives
    // HIZLI_SATIS_FIYAT, 5 gives SATIS_FIYAT, and any value outside 1 to 5, such as 0 or 7, falls
    // back to 1.
    case 5: {
        set("DEPO_ID", dm->Tbl_Tanimlar->value(QStringLiteral("HIZLI_SATIS_DEPO")));
        l->post();
        l->edit();
        static const char* const columns[] = {"HIZLI_SATIS_FIYAT", "FIYAT_1", "FIYAT_2", "FIYAT_3", "SATIS_FIYAT"};
        const int choice = (m_priceChoice >= 1 && m_priceChoice <= 5) ? m_priceChoice : 1;
        l->setValue(QStringLiteral("FIYAT"), price(QLatin1String(columns[choice - 1])));
        break;
    }
    default: break;
    }

    // 4. Written; the caller's lines and VAT summary show the database's figures.
    l->post();
    l->refresh();
    data::DataSet* kdv = (m_mode == 3 || m_mode == 5) ? dm->Tbl_Kdv_Toplam : m_mode == 4 ? dm->Tbl_Kdv_Siparis : nullptr;
    if (kdv && kdv->isOpen())
        kdv->refresh();
}

// Only an administrator may create a product from here; without a firm data module the answer is
// also a refusal.
void TFrm_Stok_Sec::bt_yeniClick()
{
    TFrm_DataModule_Firma* firma = TFrm_DataModule_Firma::instance();
    if (!firma || !firma->isAdministrator()) {
        ui::MessageService::warning(QStringLiteral("Yetkiniz Yok !"), this);
        return;
    }
    TFrm_Stok_Kart::open(master::CardMode::New, {}, this);
}
