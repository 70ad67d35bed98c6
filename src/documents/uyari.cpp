/*
 * Runs the reminder window, whose four tabs list account due dates, cash due dates, stock to
 * reorder and outgoing dispatch notes waiting for an invoice. Each tab has a read-only DataSet and
 * a DataGrid held in two arrays indexed by Tab. buildTab wires the buttons by object name. Every
 * refresh goes through load, which clears the grid filter and closes the DataSet, then reopens it
 * with SQL built from this file's constants. Changing tab closes all four lists. On its first show
 * the window centres itself and loads today's account dues; any close writes the startup checkbox
 * back.
 */
#include "documents/uyari.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/query.h"
#include "documents/document.h"
#include "documents/fatura.h"
#include "documents/opener.h"
#include "documents/tarih_sorgu.h"
#include "shell/acilis.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/errorbox.h"
#include "ui/exportgrid.h"
#include "ui/lookup.h"
#include "ui/messageservice.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using ui::ColumnFormat;
using ui::GridColumn;

// Shown when a row button finds an empty list, no current row, or an origin it does not know.
const QString kNotFound = QStringLiteral("Kayıt bulunamadı !");

// Ends with a space so kOnDay or kInRange can be appended directly. The outer join keeps movements
// that have no account.
const QString kCariSelect = QStringLiteral(
    "select cari_hareket.*, cari.kodu, cari.unvani from cari_hareket "
    "left outer join cari on (cari_hareket.cari_id = cari.id) ");
// kasa_hareket.* already brings an islem_turu column holding the id, so the joined name comes in
// as islem_turu1. The grid's ISLEM_TURU1 column shows it.
const QString kKasaSelect = QStringLiteral(
    "select kasa_hareket.*, cari.kodu, cari.unvani, kasa.kasa, kasa_islem_turu.islem_turu as islem_turu1 "
    "from kasa_hareket "
    "left outer join cari on (kasa_hareket.cari_id = cari.id) "
    "left outer join kasa on (kasa_hareket.kasa_id = kasa.id) "
    "left outer join kasa_islem_turu on (kasa_hareket.islem_turu = kasa_islem_turu.id) ");
// The parameter names here must match the ones bound in dueToday and showDue. Both range bounds
// are inclusive: 1 to 3 March finds rows due on the 1st and on the 3rd.
const QString kOnDay = QStringLiteral("where vade_tarihi = :TAR1 order by vade_tarihi");
const QString kInRange = QStringLiteral("where vade_tarihi >= :TARIH1 and vade_tarihi <= :TARIH2 order by vade_tarihi");

// One row per product and warehouse; a product without movements is one row with no warehouse
// and nothing in stock. The movements are summed per product and warehouse before the join, so
// the engine walks them along their (product, warehouse) index for each product and the first
// rows come at once; grouping the joined rows instead sorted every movement with the product's
// texts before the first row (4.4 s against 0.06 s for the first 200 rows at 200,000 products
// and 1,000,000 movements).
const QString kStokSelect = QStringLiteral(
    "select depo.depo_adi, stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu, stok.marka, stok.stok_adi, "
    "stok.alis_fiyat, stok.satis_fiyat, stok.birim, "
    "coalesce(h.tgiris, 0) tgiris, coalesce(h.tcikis, 0) tcikis, coalesce(h.mevcut, 0) mevcut "
    "from stok "
    "left outer join (select stok_id, depo_id, sum(giris) tgiris, sum(cikis) tcikis, sum(giris - cikis) mevcut "
    "from stok_hareket group by stok_id, depo_id) h on (h.stok_id = stok.id) "
    "left outer join depo on (h.depo_id = depo.id) "
    "left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) ");
// The same expression as the mevcut column, repeated for use in where clauses. A product with no
// movements counts as 0 here, so "Mevcut Sıfır" lists it too.
const QString kMevcut = QStringLiteral("coalesce(h.mevcut, 0)");

// Already ends in a where clause with a trailing space, so loadDispatch appends "and …" and the
// order by. Every load must bind FI and GC.
const QString kIrsaliyeSelect = QStringLiteral(
    "select irsaliye.*, cari.unvani from irsaliye "
    "left outer join cari on (irsaliye.cari_id = cari.id) "
    "where irsaliye.fatura_irsaliye = :FI and irsaliye.giris_cikis = :GC ");

// Turns code/caption pairs into the QVariant/QString pairs that ui::Lookup takes; the grid
// columns' withLookup gets the result.
ui::Lookup* lookupOf(const QList<std::pair<int, QString>>& names, QObject* owner)
{
    QList<QPair<QVariant, QString>> items;
    for (const auto& [code, name] : names)
        items.append({code, name});
    return new ui::Lookup(items, owner);
}

// Keeps the codes that cariHareketKinds lists but takes each caption from cariHareketCaption, not
// the name in that list.
QList<std::pair<int, QString>> cariKinds()
{
    QList<std::pair<int, QString>> out;
    for (const auto& [code, name] : codes::cariHareketKinds())
        out.append({code, codes::cariHareketCaption(code)});
    return out;
}

// The same three origins that bt_cari_inceleClick can open a document for.
QList<std::pair<int, QString>> cariOrigins()
{
    using namespace codes::IslemYeri::Cari;
    return {{CariFis, codes::cariHareketOrigin(CariFis)},
            {Fatura, codes::cariHareketOrigin(Fatura)},
            {KasaFis, codes::cariHareketOrigin(KasaFis)}};
}

// The nine cash receipt kinds, then the invoices and sales that pay in cash.
QList<std::pair<int, QString>> kasaKinds()
{
    QList<std::pair<int, QString>> out;
    // Relies on the cash receipt kinds being consecutive integers from CaridenTahsilat to
    // KasaVirman.
    for (int t = codes::KasaFisTipi::CaridenTahsilat; t <= codes::KasaFisTipi::KasaVirman; ++t)
        out.append({t, codes::kasaFisMenuCaption(t)});
    using namespace codes::Tipi;
    for (int t : {AlisFatura, AlisIadeFatura, SatisFatura, SatisIadeFatura, HizliSatis, HizliSatisIade})
        out.append({t, codes::listCaption(t)});
    return out;
}

QList<std::pair<int, QString>> irsaliyeKinds()
{
    using namespace codes::Tipi;
    return {{AlisIrsaliye, QStringLiteral("MAL ALIŞ")},
            {AlisIadeIrsaliye, QStringLiteral("MAL ALIŞ İADE")},
            {ToptanSatisIrsaliye, QStringLiteral("TOPTAN SATIŞ")},
            {ToptanSatisIadeIrsaliye, QStringLiteral("TOPTAN SATIŞ İADE")},
            {SatisIrsaliye, QStringLiteral("PERAKENDE SATIŞ")},
            {SatisIadeIrsaliye, QStringLiteral("PERAKENDE SATIŞ İADE")}};
}

// The filter row's column of "Kayıt Ara".
QString searchField(TFrm_Uyari::Tab tab)
{
    // The names are the DataSet's upper-case field names, the same ones the grid columns use.
    switch (tab) {
    case TFrm_Uyari::CariTab: return QStringLiteral("UNVANI");
    case TFrm_Uyari::KasaTab: return QStringLiteral("KASA");
    case TFrm_Uyari::StokTab: return QStringLiteral("STOK_KODU");
    case TFrm_Uyari::IrsaliyeTab: return QStringLiteral("EVRAK_NO");
    }
    return {};
}

} // namespace

void TFrm_Uyari::run(QWidget* mainWindow)
{
    // At most one window at a time: a second call only raises the one already open.
    if (instance) {
        ui::raiseWindow(instance.get());
        return;
    }
    TFrm_Uyari* w = instance.open([&] { return new TFrm_Uyari(mainWindow); });
    ui::execModal(w);
}

TFrm_Uyari::TFrm_Uyari(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Uyari"));
    setWindowTitle(QStringLiteral("Hatırlatıcı"));

    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // One list and one grid per Tab value, so m_lists[CariTab] and m_grids[CariTab] belong to the
    // first tab. They share the module's database and Tr_List.
    for (int t = 0; t < 4; ++t) {
        m_lists[t] = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
        m_lists[t]->setReadOnly(true);
        m_lists[t]->setFetchAll(false); // rows come in blocks as the grid scrolls
        // Created without a parent; buildTab moves it into its tab page. That is why the grids
        // must exist before any buildTab call.
        m_grids[t] = new ui::DataGrid;
        m_grids[t]->setModel(new data::DataSetModel(m_lists[t], this));
        m_grids[t]->setReadOnly(true);
        m_grids[t]->setFilterRowVisible(true);
    }

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tc_uyari"));
    // Tabs are added in Tab enum order, so a tab's index equals its Tab value; FormShow's
    // setCurrentIndex(CariTab) depends on this.
    m_tabs->addTab(buildTab(CariTab, QStringLiteral("CARİ HESAP- VADESİ GELEN İŞLEMLER"),
                            {{QStringLiteral("Vadesi Bu Gün"), "bt_cari_bugun"},
                             {QStringLiteral("Vade Sorgula"), "bt_cari_vade"},
                             {QStringLiteral("Kayıt Ara"), "bt_cari_ara"},
                             {QStringLiteral("İncele"), "bt_cari_incele"},
                             {QStringLiteral("Excel'e Aktar"), "bt_cari_excel"}}),
                   QStringLiteral("Cari Hesap : Vadesi Gelenler"));
    m_tabs->addTab(buildTab(KasaTab, QStringLiteral("KASA - VADESİ GELEN İŞLEMLER"),
                            {{QStringLiteral("Vadesi Bu Gün"), "bt_kasa_bugun"},
                             {QStringLiteral("Vade Sorgula"), "bt_kasa_vade"},
                             {QStringLiteral("Kayıt Ara"), "bt_kasa_ara"},
                             {QStringLiteral("İncele"), "bt_kasa_incele"},
                             {QStringLiteral("Excel'e Aktar"), "bt_kasa_excel"}}),
                   QStringLiteral("Kasa : Vadesi Gelenler"));
    m_tabs->addTab(buildTab(StokTab, QStringLiteral("SİPARİŞ EDİLECEK ÜRÜNLER"),
                            {{QStringLiteral("Minimum Seviye"), "bt_stok_minimum"},
                             {QStringLiteral("Ekside Olan"), "bt_stok_ekside"},
                             {QStringLiteral("Mevcut Sıfır"), "bt_stok_sifir"},
                             {QStringLiteral("Kayıt Ara"), "bt_stok_ara"},
                             {QStringLiteral("Excel'e Aktar"), "bt_stok_excel"}}),
                   QStringLiteral("Sipariş Edilecek Ürünler"));
    m_tabs->addTab(buildTab(IrsaliyeTab, QStringLiteral("FATURALANDIRILACAK İRSALİYELER"),
                            {{QStringLiteral("Faturalandırılacak İrsaliyeler"), "bt_irs_bekleyen"},
                             {QStringLiteral("7 Gün İçinde Faturalandırılacak"), "bt_irs_yedi_gun"},
                             {QStringLiteral("Faturalandır"), "bt_irs_faturalandir"},
                             {QStringLiteral("Kayıt Ara"), "bt_irs_ara"},
                             {QStringLiteral("Excel'e Aktar"), "bt_irs_excel"}}),
                   QStringLiteral("Faturalandırılacak İrsaliyeler"));
    // Each tab starts empty: a list is loaded only by its buttons.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        // This closes the list of the newly chosen tab as well, so coming back to a tab shows it
        // empty.
        for (data::DataSet* ds : m_lists)
            ds->close();
    });

    m_grids[CariTab]->setObjectName(QStringLiteral("grid_cari"));
    m_grids[CariTab]->setColumns({
        GridColumn("EVRAK_NO", QStringLiteral("Evrak No")).withWidth(100),
        GridColumn("TARIH", QStringLiteral("Evrak Tarihi"), ColumnFormat::Date),
        GridColumn("KODU", QStringLiteral("Cari Kodu")).withWidth(90),
        GridColumn("UNVANI", QStringLiteral("Cari Adı/Ünvanı")).withWidth(200),
        GridColumn("BORC", QStringLiteral("Borç Tutar"), ColumnFormat::Money).withWidth(100),
        GridColumn("ALACAK", QStringLiteral("Alacak Tutar"), ColumnFormat::Money).withWidth(100),
        GridColumn("VADE_TARIHI", QStringLiteral("Vade Tarihi"), ColumnFormat::Date),
        GridColumn("ISLEM_YERI", QStringLiteral("İşlem Yeri")).withLookup(lookupOf(cariOrigins(), this)),
        GridColumn("TIPI", QStringLiteral("İşlem Türü")).withLookup(lookupOf(cariKinds(), this)).withWidth(150),
        GridColumn("ACIKLAMA", QStringLiteral("Açıklama")).withWidth(200),
    });
    m_grids[KasaTab]->setObjectName(QStringLiteral("grid_kasa"));
    m_grids[KasaTab]->setColumns({
        GridColumn("EVRAK_NO", QStringLiteral("Evrak No")).withWidth(100),
        GridColumn("TARIH", QStringLiteral("Evrak Tarihi"), ColumnFormat::Date),
        GridColumn("KODU", QStringLiteral("Cari Kodu")).withWidth(90),
        GridColumn("UNVANI", QStringLiteral("Cari Adı/Ünvanı")).withWidth(180),
        GridColumn("VADE_TARIHI", QStringLiteral("Vade Tarihi"), ColumnFormat::Date),
        GridColumn("TIPI", QStringLiteral("Hareket Tipi")).withLookup(lookupOf(kasaKinds(), this)).withWidth(130),
        GridColumn("ACIKLAMA", QStringLiteral("Açıklama")).withWidth(180),
        GridColumn("KASA", QStringLiteral("Kasa Adı")).withWidth(120),
        GridColumn("GELIR_TUTAR", QStringLiteral("Gelir Tutar"), ColumnFormat::Money).withWidth(100),
        GridColumn("GIRIS_CIKIS", QStringLiteral("Gelir/Gider"))
            .withLookup(lookupOf({{codes::GirisCikis::Gelir, codes::gelirGiderCaption(codes::GirisCikis::Gelir)},
                                  {codes::GirisCikis::Gider, codes::gelirGiderCaption(codes::GirisCikis::Gider)}},
                                 this)),
        GridColumn("ISLEM_TURU1", QStringLiteral("İşlem Türü")).withWidth(110),
        GridColumn("ISLEM_SEKLI", QStringLiteral("İşlem Şekli")),
        GridColumn("GIDER_TUTAR", QStringLiteral("Gider Tutar"), ColumnFormat::Money).withWidth(100),
    });
    m_grids[StokTab]->setObjectName(QStringLiteral("grid_stok"));
    m_grids[StokTab]->setColumns({
        GridColumn("DEPO_ADI", QStringLiteral("Depo")).withWidth(110),
        GridColumn("STOK_KODU", QStringLiteral("Ürün Kodu")).withWidth(110),
        GridColumn("STOK_ADI", QStringLiteral("Ürün Adı")).withWidth(200),
        GridColumn("MEVCUT", QStringLiteral("Mevcut"), ColumnFormat::Quantity),
        GridColumn("TGIRIS", QStringLiteral("Giriş Miktar"), ColumnFormat::Quantity),
        GridColumn("TCIKIS", QStringLiteral("Çıkış Miktar"), ColumnFormat::Quantity),
        GridColumn("PR_NAME", QStringLiteral("Ürün Grubu")).withWidth(110),
        GridColumn("URETICI_KODU", QStringLiteral("Üretici Kodu")),
        GridColumn("MARKA", QStringLiteral("Marka")),
        GridColumn("ALIS_FIYAT", QStringLiteral("Alış Fiyatı"), ColumnFormat::Money),
        GridColumn("SATIS_FIYAT", QStringLiteral("Satış Fiyatı"), ColumnFormat::Money),
        GridColumn("BIRIM", QStringLiteral("Birim")),
    });
    m_grids[IrsaliyeTab]->setObjectName(QStringLiteral("grid_irsaliye"));
    m_grids[IrsaliyeTab]->setColumns({
        GridColumn("EVRAK_NO", QStringLiteral("Evrak No")).withWidth(120),
        GridColumn("TARIH", QStringLiteral("Evrak Tarihi"), ColumnFormat::Date).withWidth(100),
        GridColumn("TIPI", QStringLiteral("İrsaliye Tipi")).withLookup(lookupOf(irsaliyeKinds(), this)).withWidth(170),
        GridColumn("UNVANI", QStringLiteral("Cari Hesap")),
    });
    m_grids[IrsaliyeTab]->setStretchField(QStringLiteral("UNVANI"));

    m_acilis = new QCheckBox(QStringLiteral(" Açılışta hatırlatıcıyı göster"), this);
    m_acilis->setObjectName(QStringLiteral("cb_acilis"));
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("bt_kapat"));
    kapat->setAutoDefault(false);
    // Accept, reject and Esc all end in done, which saves the checkbox.
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_acilis);
    bottom->addStretch();
    bottom->addWidget(kapat);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);
    resize(1060, 620);
    // Locks the window at 1060×620.
    setFixedSize(size());
}

QWidget* TFrm_Uyari::buildTab(Tab tab, const QString& heading, const QList<QPair<QString, const char*>>& buttons)
{
    auto* page = new QWidget;
    auto* title = new QLabel(heading, page);
    // The names come out as lb_baslik_0 to lb_baslik_3, following the Tab value.
    title->setObjectName(QStringLiteral("lb_baslik_%1").arg(int(tab)));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    title->setFont(f);

    auto* row = new QHBoxLayout;
    for (const auto& [text, name] : buttons) {
        auto* b = new QPushButton(text, page);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        row->addWidget(b);
        const QByteArray n(name);
        // The name's suffix chooses the handler: "_ara" and "_excel" go to the shared per-tab
        // methods, and any other name calls a slot.
        if (n.endsWith("_ara"))
            connect(b, &QPushButton::clicked, this, [this, tab] { findRecord(tab); });
        else if (n.endsWith("_excel"))
            connect(b, &QPushButton::clicked, this, [this, tab] { exportList(tab); });
        else
            connect(b, &QPushButton::clicked, this, [this, n] {
                // The slot is found by name, so "bt_cari_incele" runs bt_cari_inceleClick. Every
                // such name needs a matching slot declared, or invokeMethod returns false and the
                // click does nothing. n is captured by value, so it outlives the loop.
                QMetaObject::invokeMethod(this, (n + "Click").constData());
            });
    }
    row->addStretch();

    m_grids[tab]->setParent(page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title);
    layout->addLayout(row);
    layout->addWidget(m_grids[tab], 1);
    return page;
}

void TFrm_Uyari::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restore after
    // minimising. m_shown makes the centring and the first load happen only once.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    // Centred on the main window.
    if (QWidget* owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
    FormShow();
}

void TFrm_Uyari::FormShow()
{
    // Checked only when the stored switch equals codes::True.
    m_acilis->setChecked(shell::reminderSwitch() == codes::True);
    m_tabs->setCurrentIndex(CariTab);
    // Loaded after setCurrentIndex: a currentChanged fired by that call would otherwise close the
    // list just opened.
    dueToday(CariTab);
}

void TFrm_Uyari::done(int result)
{
    // Runs for every close result, so the checkbox is saved even on reject.
    shell::writeReminderSwitch(m_acilis->isChecked());
    QDialog::done(result);
}

void TFrm_Uyari::load(Tab tab, const QString& sql, const QVariantMap& params)
{
    // A filter left from an earlier list would otherwise hide rows of the new one.
    m_grids[tab]->clearFilter();
    data::DataSet* ds = m_lists[tab];
    // Closed before its SQL and parameters are changed and it is reopened.
    ds->close();
    ui::guarded(this, [&] {
        ds->setSelectSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            ds->setParam(it.key(), it.value());
        ds->open();
    });
}

void TFrm_Uyari::dueToday(Tab tab)
{
    // Any tab other than CariTab gets the cash query; only the two due-date tabs call this.
    // Today's date is taken afresh on each click.
    load(tab, (tab == CariTab ? kCariSelect : kKasaSelect) + kOnDay, {{QStringLiteral("TAR1"), QDate::currentDate()}});
}

void TFrm_Uyari::showDue(Tab tab, const QDate& from, const QDate& to)
{
    // An empty bound binds as NULL and finds nothing.
    load(tab, (tab == CariTab ? kCariSelect : kKasaSelect) + kInRange,
         {{QStringLiteral("TARIH1"), from.isValid() ? QVariant(from) : QVariant()},
          {QStringLiteral("TARIH2"), to.isValid() ? QVariant(to) : QVariant()}});
}

void TFrm_Uyari::askRange(Tab tab)
{
    // QPointer becomes null if the dialog is destroyed during exec(); in that case nothing is
    // read. The dates are copied before the dialog is deleted, and the delete keeps closed dialogs
    // from piling up under this window until it closes.
    QPointer<TFrm_Tarih_Sorgu> dialog = new TFrm_Tarih_Sorgu(tab == CariTab ? TFrm_Tarih_Sorgu::Cari : TFrm_Tarih_Sorgu::Kasa, this);
    const int result = dialog->exec();
    if (!dialog)
        return;
    const QDate from = dialog->from(), to = dialog->to();
    delete dialog.data();
    // Kapat rejects the dialog, so it loads nothing and the list stays as it was.
    if (result == QDialog::Accepted)
        showDue(tab, from, to);
}

void TFrm_Uyari::loadStock(const QString& condition)
{
    // kStokSelect ends with a space, so the condition follows "where " directly.
    load(StokTab, kStokSelect + QStringLiteral("where ") + condition);
}

// Compared per warehouse row: with a minimum of 5, a product holding 3 in one warehouse and 10 in
// another lists only the first row.
void TFrm_Uyari::bt_stok_minimumClick() { loadStock(kMevcut + QStringLiteral(" <= stok.\"MINIMUM\"")); }
void TFrm_Uyari::bt_stok_eksideClick() { loadStock(kMevcut + QStringLiteral(" < 0")); }
void TFrm_Uyari::bt_stok_sifirClick() { loadStock(kMevcut + QStringLiteral(" = 0")); }

void TFrm_Uyari::loadDispatch(bool lastWeek)
{
    // The extra clause keeps notes whose date is at most 7 days before today: one dated 3 days ago
    // is listed, one dated 10 days ago is not. FI and GC restrict the list to outgoing notes still
    // waiting for an invoice.
    load(IrsaliyeTab,
         kIrsaliyeSelect + (lastWeek ? QStringLiteral("and current_date - irsaliye.tarih <= 7 ") : QString())
             + QStringLiteral("order by irsaliye.id"),
         {{QStringLiteral("FI"), QString(codes::FaturaIrsaliye::Bekliyor)},
          {QStringLiteral("GC"), codes::GirisCikis::Cikis}});
}

void TFrm_Uyari::bt_irs_bekleyenClick() { loadDispatch(false); }
void TFrm_Uyari::bt_irs_yedi_gunClick() { loadDispatch(true); }

void TFrm_Uyari::findRecord(Tab tab)
{
    // Cleared first so the search starts on the whole list, then the cursor goes into the filter
    // cell of the tab's searchField column.
    m_grids[tab]->clearFilter();
    m_grids[tab]->focusFilter(searchField(tab));
}

void TFrm_Uyari::exportList(Tab tab)
{
    ui::exportGrid(m_grids[tab], this);
}

void TFrm_Uyari::inspect(store::DocumentTable table, const QVariant& id)
{
    ui::guarded(this, [&] {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        // A row with no document id gets the warning without querying the database.
        const bool key = id.isValid() && !id.isNull();
        // The list is a snapshot: the document may have been deleted since it was read.
        const bool exists = key && data::Query::scalar(dm->IBDatabase, dm->Tr_List,
                                                       QStringLiteral("select count(*) from %1 where id = :ID")
                                                           .arg(documents::layoutOf(table).headerTable),
                                                       {{QStringLiteral("ID"), id}})
                                           .toInt() > 0;
        if (!exists) {
            ui::MessageService::warning(QStringLiteral("Bu kaydın evrakı bulunamadı, silinmiş olabilir !"), this);
            return;
        }
        // openDocument returning false means no editor opened this document, which gets its own
        // message.
        if (!documents::openDocument({table, id, documents::OpenMode::View, this}))
            ui::MessageService::info(QStringLiteral("Bu evrakı açacak pencere bu sürümde yok."), this);
    });
}

void TFrm_Uyari::bt_cari_inceleClick()
{
    // The row index into the DataSet used with ds->value below; -1 when the grid has no current
    // row.
    const int row = m_grids[CariTab]->currentSourceRow();
    if (m_lists[CariTab]->rowCount() == 0 || row < 0) {
        ui::MessageService::info(kNotFound, this);
        return;
    }
    data::DataSet* ds = m_lists[CariTab];
    using namespace codes::IslemYeri::Cari;
    // ISLEM_YERI decides which id column holds the document: for a CariFis row CARI_FIS_ID is
    // read, for a Fatura row FATURA_ID. Any other origin counts as not found.
    switch (ds->value(row, QStringLiteral("ISLEM_YERI")).toInt()) {
    case CariFis: inspect(store::DocumentTable::CariFis, ds->value(row, QStringLiteral("CARI_FIS_ID"))); break;
    case Fatura: inspect(store::DocumentTable::Fatura, ds->value(row, QStringLiteral("FATURA_ID"))); break;
    case KasaFis: inspect(store::DocumentTable::KasaFis, ds->value(row, QStringLiteral("KASA_FIS_ID"))); break;
    default: ui::MessageService::info(kNotFound, this); break;
    }
}

void TFrm_Uyari::bt_kasa_inceleClick()
{
    const int row = m_grids[KasaTab]->currentSourceRow();
    if (m_lists[KasaTab]->rowCount() == 0 || row < 0) {
        ui::MessageService::info(kNotFound, this);
        return;
    }
    data::DataSet* ds = m_lists[KasaTab];
    // A sale's cash row has no cash receipt: its document is the invoice.
    if (ds->value(row, QStringLiteral("ISLEM_YERI")).toInt() == codes::IslemYeri::Kasa::Fatura)
        inspect(store::DocumentTable::Fatura, ds->value(row, QStringLiteral("FATURA_ID")));
    else
        inspect(store::DocumentTable::KasaFis, ds->value(row, QStringLiteral("KASA_FIS_ID")));
}

void TFrm_Uyari::bt_irs_faturalandirClick()
{
    const int row = m_grids[IrsaliyeTab]->currentSourceRow();
    if (m_lists[IrsaliyeTab]->rowCount() == 0 || row < 0) {
        ui::MessageService::info(kNotFound, this);
        return;
    }
    // While an invoice window is open, the click does nothing and no message is shown.
    if (TFrm_Fatura::instance)
        return;
    data::DataSet* ds = m_lists[IrsaliyeTab];
    const QVariant irsaliyeId = ds->value(row, QStringLiteral("ID"));
    // Maps the dispatch note's kind to the invoice kind it becomes; an empty result means the kind
    // has no invoice.
    const std::optional<int> kind = codes::invoiceKindOf(ds->value(row, QStringLiteral("TIPI")).toInt());
    if (!kind) {
        // An invoice without a kind would be a document no list or rule knows what to do with.
        ui::MessageService::warning(QStringLiteral("Bu irsaliye tipi faturalandırılamaz !"), this);
        return;
    }
    // Only the chosen note goes into the invoice, through the same claim the invoice editor
    // uses, so a note another till invoiced meanwhile is refused rather than invoiced twice.
    TFrm_Fatura::openNew(*kind, this, ds->value(row, QStringLiteral("CARI_ID")), {irsaliyeId});
    // Invoiced or not, the list shows what the database now says.
    load(IrsaliyeTab, ds->selectSql(),
         {{QStringLiteral("FI"), QString(codes::FaturaIrsaliye::Bekliyor)}, {QStringLiteral("GC"), codes::GirisCikis::Cikis}});
}
