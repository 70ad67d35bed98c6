/*
 * Builds the product list window and the SQL behind its rows. stokHead gives the shared select
 * list, stokSearch and stokRowsSql add the group join, and stokRowsSql also limits the rows to a
 * key list supplied later. open keeps one window through instance and sizes it only on creation.
 * The constructor lays out filters, buttons and the grid. bt_sorgulaClick turns the filters into a
 * store::ProductQuery, lets store::findProducts pick the keys and hands both to runKeyed. openCard
 * and inUse are the ListWindow hooks for cards and delete checks.
 */
#include "master/stok_liste.h"

#include "data/dataset.h"
#include "data/transaction.h"
#include "master/fields.h"
#include "master/grup.h"
#include "master/search.h"
#include "master/stok_kart.h"
#include "master/usage.h"
#include "store/datamodule.h"
#include "store/prices.h"
#include "ui/connectguarded.h"
#include "ui/datagrid.h"
#include "ui/errorbox.h"
#include "ui/lookupcombo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

using master::CardMode;

namespace master {

namespace {

// Ends with a trailing space so "from ..." can follow directly. mevcut is sum(giris)-sum(cikis)
// over the product's STOK_HAREKET rows; with no movements both sums are SQL NULL, so the column is
// null rather than 0.
QString stokHead()
{
    return QStringLiteral(
               "SELECT stok.id, stok.stok_grup_id, stok.stok_tipi, stok.stok_kodu, stok.barkod, stok.uretici_kodu, stok.stok_adi, "
               "stok.marka, stok.model, stok.uretici, stok.birim, stok.kdv, stok.alis_fiyat, stok.satis_fiyat, "
               "stok.hizli_satis_fiyat, stok.fiyat_1, stok.fiyat_2, stok.fiyat_3, stok.alis_kdv_durum, stok.satis_kdv_durum, "
               "stok.hizli_satis_kdv_durum, stok.fiyat_1_kdv_durum, stok.fiyat_2_kdv_durum, stok.fiyat_3_kdv_durum, "
               "stok.agirlik, stok.ozelkod1, stok.ozelkod2, stok.ozelkod3, stok.goz, stok.raf, stok.\"MINIMUM\", stok.maksimum, "
               "stok.kisayol, stok_grup.pr_name , "
               "(select sum(giris)-sum(cikis) from STOK_HAREKET where stok_id=stok.id) as mevcut, ")
           + store::prices::salesVatInclusiveSql() + QStringLiteral(" as kdv_dahil_satis_fiyat ");
}

// A left outer join keeps products whose stok_grup_id is null or matches no group; their PR_NAME
// comes back null.
const QString kGrupJoin = QStringLiteral("left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) ");

} // namespace

// Passes the same select list and group join to SearchSql::keyed, along with the table name
// "stok".
SearchSql stokSearch()
{
    return SearchSql::keyed(stokHead(), QStringLiteral("stok"), kGrupJoin);
}

// Result shape: select list, "from stok", the group join, then "where stok.id in (" followed by
// store::kKeysMarker and ")". The marker stays in the text until the keys are filled in.
QString stokRowsSql()
{
    return stokHead() + QStringLiteral("from stok ") + kGrupJoin + QStringLiteral("where stok.id in (") + QLatin1String(store::kKeysMarker)
           + u')';
}

} // namespace master

// instance.open returns the existing window or builds one with the lambda, and reports which
// happened in created. Only a new window is sized to the available screen area and shown, so
// reopening keeps the user's size. The screen comes from mainWindow when given, else from the
// window itself.
TFrm_Stok_Liste* TFrm_Stok_Liste::open(QWidget* mainWindow)
{
    bool created = false;
    TFrm_Stok_Liste* w = instance.open([] { return new TFrm_Stok_Liste; }, &created);
    if (created) {
        if (QScreen* s = mainWindow ? mainWindow->screen() : w->screen())
            w->setGeometry(s->availableGeometry());
        ui::showModeless(w, mainWindow);
    }
    return w;
}

// The list dataset runs on the data module's Tr_List transaction. It is parented to the window, so
// it goes away with the window. It is read-only because the list never writes rows.
TFrm_Stok_Liste::TFrm_Stok_Liste(QWidget* parent)
    : master::ListWindow(new data::DataSet(TFrm_DataModule::instance()->IBDatabase, TFrm_DataModule::instance()->Tr_List),
                         QStringLiteral("STOK KARTLARI"), parent)
{
    result()->setParent(this);
    result()->setTable(QStringLiteral("STOK"));
    result()->setReadOnly(true);
    setObjectName(QStringLiteral("TFrm_Stok_Liste"));
    setWindowTitle(QStringLiteral("Ürünler"));

    // m_grup feeds the group combo built below and is refreshed in bt_urun_grubuClick.
    m_grup = master::openGroups(QStringLiteral("stok_grup"), this);

    QGridLayout* f = filterLayout();
    QWidget* box = f->parentWidget();
    // These max lengths also cap what bt_sorgulaClick sends to the query.
    m_kodu = master::lineEdit("ed_stok_kodu", 50, box);
    m_barkod = master::lineEdit("ed_barkod", 50, box);
    m_adi = master::lineEdit("ed_stok_adi", 250, box);
    m_ureticiKodu = master::lineEdit("ed_uretici_kodu", 50, box);
    m_marka = master::lineEdit("ed_marka", 100, box);
    m_model = master::lineEdit("ed_model", 100, box);
    m_grupBox = master::groupCombo(m_grup, box, this);

    auto* order = new QGroupBox(QStringLiteral("Sıralama"), box);
    order->setObjectName(QStringLiteral("gb_siralama"));
    m_koda = new QRadioButton(QStringLiteral("Ürün Koduna Göre"), order);
    m_koda->setObjectName(QStringLiteral("rb_koda_gore"));
    m_ada = new QRadioButton(QStringLiteral("Ürün Adına Göre"), order);
    m_ada->setObjectName(QStringLiteral("rb_ada_gore"));
    // Code order is the default; bt_sorgulaClick only switches to name order when m_ada is
    // checked.
    m_koda->setChecked(true);
    auto* ol = new QVBoxLayout(order);
    ol->addWidget(m_koda);
    ol->addWidget(m_ada);

    auto* koduRow = new QWidget(box);
    auto* kr = new QHBoxLayout(koduRow);
    kr->setContentsMargins(0, 0, 0, 0);
    kr->addWidget(m_kodu);
    kr->addWidget(m_barkod);
    f->addWidget(new QLabel(QStringLiteral("Kodu/Barkod"), box), 0, 0);
    f->addWidget(koduRow, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("Ürün Adı "), box), 1, 0);
    f->addWidget(m_adi, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("Üretici Kodu"), box), 2, 0);
    f->addWidget(m_ureticiKodu, 2, 1);
    f->addWidget(new QLabel(QStringLiteral("Marka"), box), 0, 2);
    f->addWidget(m_marka, 0, 3);
    f->addWidget(new QLabel(QStringLiteral("Model"), box), 1, 2);
    f->addWidget(m_model, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("Grup Adı"), box), 2, 2);
    f->addWidget(m_grupBox, 2, 3);
    // The order box spans all three filter rows in column 4. Columns 1 and 3 stretch 2:1, and
    // column 5 stays empty to take a share of the spare width.
    f->addWidget(order, 0, 4, 3, 1);
    f->setColumnStretch(1, 2);
    f->setColumnStretch(3, 1);
    f->setColumnStretch(5, 1);

    ui::connectGuarded(addButton("bt_sorgula", QStringLiteral("Sorgula")), &QPushButton::clicked, this, &TFrm_Stok_Liste::bt_sorgulaClick);
    addCardButtons();
    ui::connectGuarded(addButton("bt_urun_grubu", QStringLiteral("Ürün Grubu")), &QPushButton::clicked, this,
            &TFrm_Stok_Liste::bt_urun_grubuClick);
    // The bulk updates and the import belong to the bulk tools.
    ui::connectGuarded(addButton("bt_toplu_kdv", QStringLiteral("Toplu KDV Güncelle")), &QPushButton::clicked, this,
            [this] { if (topluKdv) topluKdv(this); });
    // Each hook is a static std::function that stays empty until the bulk tools set it; until then
    // the click does nothing.
    ui::connectGuarded(addButton("bt_toplu_grup", QStringLiteral("Toplu GRUP Değiştir")), &QPushButton::clicked, this,
            [this] { if (topluGrup) topluGrup(this); });
    ui::connectGuarded(addButton("bt_excelden_aktar", QStringLiteral("<< Excel'den Aktar")), &QPushButton::clicked, this,
            [this] { if (exceldenAktar) exceldenAktar(this); });
    addClosingButtons();

    using ui::ColumnFormat;
    using ui::GridColumn;
    grid()->setColumns({
        GridColumn("BARKOD", QStringLiteral("Barkod")).withWidth(115),
        GridColumn("STOK_KODU", QStringLiteral("Ürün kodu")).withWidth(90),
        GridColumn("STOK_ADI", QStringLiteral("Ürün Adı")).withWidth(260),
        GridColumn("URETICI_KODU", QStringLiteral("Üretici Kodu")).withWidth(95),
        GridColumn("PR_NAME", QStringLiteral("Ürün Grubu")).withWidth(120),
        GridColumn("RAF", QStringLiteral("Raf")).withWidth(60),
        GridColumn("OZELKOD1", QStringLiteral("Özel Alan 1")).withWidth(90),
        GridColumn("OZELKOD2", QStringLiteral("Özel Alan 2")).withWidth(90),
        GridColumn("MARKA", QStringLiteral("Marka")).withWidth(100),
        GridColumn("MODEL", QStringLiteral("Model")).withWidth(90),
        GridColumn("URETICI", QStringLiteral("Üretici")).withWidth(110),
        GridColumn("KDV", QStringLiteral("Kdv"), ColumnFormat::Plain).withPattern(QStringLiteral(",0.## ;-,0.## ")).withWidth(45),
        GridColumn("ALIS_FIYAT", QStringLiteral("Alış Fiyatı"), ColumnFormat::Money),
        GridColumn("SATIS_FIYAT", QStringLiteral("Satış Fiyatı"), ColumnFormat::Money),
        GridColumn("HIZLI_SATIS_FIYAT", QStringLiteral("Hızlı Satış Fiyatı"), ColumnFormat::Money),
        GridColumn("KDV_DAHIL_SATIS_FIYAT", QStringLiteral("Kdv Dahil Satış"), ColumnFormat::Money),
        GridColumn("MEVCUT", QStringLiteral("Mevcut"), ColumnFormat::Quantity),
    });
    grid()->setFixedRightField(QStringLiteral("MEVCUT"));
    // Activating a grid row does the same as the edit button.
    ui::connectGuarded(grid(), &ui::DataGrid::rowActivated, this, [this] { bt_duzenleClick(); });
    resize(1000, 600);
}

// The lambda cuts each text to its field's maxLength, so text that is longer, for example set from
// code, is still queried at the limit.
void TFrm_Stok_Liste::bt_sorgulaClick()
{
    store::ProductQuery q;
    auto typed = [](const QLineEdit* e) { return e->text().left(e->maxLength()); };
    q.kodu = typed(m_kodu);
    q.barkod = typed(m_barkod);
    q.adi = typed(m_adi);
    q.ureticiKodu = typed(m_ureticiKodu);
    q.marka = typed(m_marka);
    q.model = typed(m_model);
    q.grupId = m_grupBox->key();
    q.order = m_ada->isChecked() ? store::ProductQuery::Order::Adi : store::ProductQuery::Order::Kodu;
    // q is copied into the key lambda, so that lambda does not depend on this method's local after
    // it returns.
    ui::guarded(this, [&] {
        runKeyed(master::stokRowsSql(), [q] { return store::findProducts(TFrm_DataModule::instance()->IBDatabase, q); });
    });
}

// The card opens with the list as parent, through TFrm_Stok_Kart::open.
void TFrm_Stok_Liste::openCard(CardMode mode, const QVariant& id)
{
    TFrm_Stok_Kart::open(mode, id, this);
}

// The delete check goes to master::usage::stok with the database and the transaction of tr.
bool TFrm_Stok_Liste::inUse(data::Transaction* tr, const QVariant& id) const
{
    return master::usage::stok(tr->database(), tr, id);
}

// m_grup is refreshed once TFrm_Stok_Grup::open returns, so the filter combo lists groups as they
// then stand.
void TFrm_Stok_Liste::bt_urun_grubuClick()
{
    TFrm_Stok_Grup::open(this);
    m_grup->refresh();
}
