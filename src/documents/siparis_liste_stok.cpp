/*
 * Runs the "Ürün Bazında Sipariş İzleme" window, which lists order lines with their ordered,
 * delivered and pending quantities. Its filters match the order list and add a product name and a
 * due-date range. On Sorgula, filter() collects the widgets, findLineProducts works on that
 * filter, siparisSatirListQuery builds the SQL and runSearch shows the rows. Düzenle, İncele and
 * row activation open the order behind the current line through its SIPARIS_ID. The window writes
 * nothing, and it refreshes when order or dispatch-note changes are announced.
 */
#include "documents/siparis_liste.h"

#include "data/dataset.h"
#include "documents/siparis.h"
#include "master/fields.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/kindchooser.h"
#include "ui/lookup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using ui::ColumnFormat;
using ui::GridColumn;

TFrm_Siparis_Liste_Stok* TFrm_Siparis_Liste_Stok::open(QWidget* mainWindow)
{
    bool created = false;
    // A window is created only when none is open; an existing one is returned without being shown
    // again.
    TFrm_Siparis_Liste_Stok* w = instance.open([] { return new TFrm_Siparis_Liste_Stok; }, &created);
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Siparis_Liste_Stok::TFrm_Siparis_Liste_Stok(QWidget* parent)
    : documents::InvoiceListBase(QStringLiteral("ÜRÜN BAZINDA SİPARİŞ İZLEME"), parent)
{
    setObjectName(QStringLiteral("TFrm_Siparis_Liste_Stok"));
    setWindowTitle(QStringLiteral("Ürün Bazında Sipariş İzleme"));
    result()->setTable(QStringLiteral("SIPARIS_SATIR"));
    // Delivered quantities change whenever a document takes or gives back an order line.
    documents::onDocumentsChanged(this, [this](store::DocumentTable t) {
        // A line's delivered and pending quantities change when an order or a dispatch note
        // changes, so both trigger a refresh.
        if (t == store::DocumentTable::Siparis || t == store::DocumentTable::Irsaliye)
            ui::guarded(this, [this] { refreshResult(); });
    });

    QGridLayout* f = filterLayout();
    QWidget* box = f->parentWidget();
    // The length matches the limit siparisSatirListQuery gives to the product-name condition.
    m_stok = master::lineEdit("ed_stok", documents::kMetinLength, box);
    m_tftarih = new ui::DateEdit(box);
    m_tftarih->setObjectName(QStringLiteral("ed_tftarih"));
    m_tetarih = new ui::DateEdit(box);
    m_tetarih->setObjectName(QStringLiteral("ed_tetarih"));
    m_tipi = documents::stateBox("cb_tipi",
                                 {{codes::Tipi::AlinanSiparis, QStringLiteral("Alınan Sipariş")},
                                  {codes::Tipi::VerilenSiparis, QStringLiteral("Verilen Sipariş")}},
                                 box);
    // These codes are the KAPANDI and STATU values the header documents for the filters.
    m_kapandi = documents::stateBox("cb_kapandi", {{1, QStringLiteral("Bekliyor")}, {2, QStringLiteral("Kapandı")}}, box);
    m_statu = documents::stateBox("cb_statu", {{1, QStringLiteral("Bekliyor")}, {2, QStringLiteral("Teslim Edildi")}}, box);
    // Both due dates share one cell, laid out as from, a dash, then to, with each date editor
    // taking half the width.
    auto* due = new QWidget(box);
    auto* dl = new QHBoxLayout(due);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(m_tftarih, 1);
    dl->addWidget(new QLabel(QStringLiteral("-"), due));
    dl->addWidget(m_tetarih, 1);

    f->addWidget(new QLabel(QStringLiteral("Evrak No"), box), 0, 0);
    f->addWidget(m_evrakNo, 0, 1);
    addDateFilter(1, 0);
    f->addWidget(new QLabel(QStringLiteral("Teslim Tarihi"), box), 2, 0);
    f->addWidget(due, 2, 1);
    f->addWidget(new QLabel(QStringLiteral("Cari Hesap"), box), 0, 2);
    f->addWidget(m_cari, 0, 3);
    f->addWidget(new QLabel(QStringLiteral("Ürün Adı"), box), 1, 2);
    f->addWidget(m_stok, 1, 3);
    // The direction filter goes in row 2, under the product name.
    addDirectionFilter(2, 2);
    f->addWidget(new QLabel(QStringLiteral("Belge Türü"), box), 0, 4);
    f->addWidget(m_tipi, 0, 5);
    f->addWidget(new QLabel(QStringLiteral("Sipariş Durumu"), box), 1, 4);
    f->addWidget(m_kapandi, 1, 5);
    f->addWidget(new QLabel(QStringLiteral("Teslimat "), box), 2, 4);
    f->addWidget(m_statu, 2, 5);
    f->setColumnStretch(1, 2);
    f->setColumnStretch(3, 2);
    f->setColumnStretch(5, 2);

    connect(addButton("bt_sorgula", QStringLiteral("Sorgula")), &QPushButton::clicked, this,
            &TFrm_Siparis_Liste_Stok::bt_sorgulaClick);
    addNewMenu({
        {"mi_yeni_verilen", shell::Cmd::VerilenSiparis, true},
        {"mi_yeni_alinan", shell::Cmd::AlinanSiparis, true},
    });
    connect(addButton("bt_duzenle", QStringLiteral("Düzenle")), &QPushButton::clicked, this,
            &TFrm_Siparis_Liste_Stok::bt_duzenleClick);
    connect(addButton("bt_incele", QStringLiteral("İncele")), &QPushButton::clicked, this,
            &TFrm_Siparis_Liste_Stok::bt_inceleClick);
    addClosingButtons();

    auto* kdvDurum = new ui::Lookup({{1, codes::kdvDurumCaption(1)}, {2, codes::kdvDurumCaption(2)}}, this);
    // This lookup gives the captions for the line's STATU column.
    auto* statu = new ui::Lookup({{1, QStringLiteral("Bekliyor")}, {2, QStringLiteral("Kapandı")}}, this);
    // What was ordered, delivered and is pending first; prices and VAT to the right.
    grid()->setColumns({
        GridColumn("SIPARIS_EVRAK_NO", QStringLiteral("Evrak No")).withWidth(95),
        GridColumn("TARIH", QStringLiteral("Evrak Tarihi"), ColumnFormat::Date).withWidth(85),
        GridColumn("KODU", QStringLiteral("Cari Kodu")).withWidth(70),
        GridColumn("UNVANI", QStringLiteral("Cari Adı/Ünvanı")).withWidth(160),
        GridColumn("STOK_KODU", QStringLiteral("Ürün Kodu")).withWidth(80),
        GridColumn("STOK_ADI", QStringLiteral("Ürün Adı")).withWidth(170),
        GridColumn("MIKTAR", QStringLiteral("Miktar"), ColumnFormat::Quantity).withWidth(65),
        GridColumn("BIRIM", QStringLiteral("Birim")).withWidth(50),
        GridColumn("TESLIM_MIKTARI", QStringLiteral("Teslim Miktarı"), ColumnFormat::Quantity).withWidth(95),
        GridColumn("BEKLEYEN_MIKTAR", QStringLiteral("Bekleyen Miktar"), ColumnFormat::Quantity).withWidth(105),
        GridColumn("STATU", QStringLiteral("Statü")).withLookup(statu).withWidth(70),
        GridColumn("TESLIM_TARIHI", QStringLiteral("Teslim Tarihi"), ColumnFormat::Date).withWidth(90),
        GridColumn("FIYAT", QStringLiteral("Birim Fiyat"), ColumnFormat::Money).withPattern(QStringLiteral(",0.0000 ;-,0.0000 ")).withWidth(90),
        GridColumn("KDV_DURUM", QStringLiteral("Kdv Durumu")).withLookup(kdvDurum).withWidth(80),
        GridColumn("KDV_ORANI", QStringLiteral("Kdv %"), ColumnFormat::Int).withWidth(50),
        GridColumn("ISKONTO_ORANI", QStringLiteral("İsk. %"), ColumnFormat::Money).withWidth(55),
        GridColumn("TUTAR", QStringLiteral("Tutar"), ColumnFormat::Money).withWidth(95),
    });
    // The line count sits under STOK_KODU; the quantities and the amount are summed.
    grid()->addSummary("STOK_KODU", ui::DataGrid::SummaryKind::Count, QStringLiteral("Satır : ,0"));
    for (const char* field : {"MIKTAR", "TUTAR", "TESLIM_MIKTARI", "BEKLEYEN_MIKTAR"})
        grid()->addSummary(QLatin1String(field), ui::DataGrid::SummaryKind::Sum);
    grid()->setFilterRowVisible(true);
    grid()->setFilterRowHint(QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
    connect(grid(), &ui::DataGrid::rowActivated, this, &TFrm_Siparis_Liste_Stok::bt_duzenleClick);
    resize(1260, 640);
}

documents::SiparisSatirFilter TFrm_Siparis_Liste_Stok::filter() const
{
    documents::SiparisSatirFilter f;
    f.evrakNo = m_evrakNo->text();
    f.cari = m_cari->text();
    f.stok = m_stok->text();
    f.ftarih = m_ftarih->date();
    f.etarih = m_etarih->date();
    f.tftarih = m_tftarih->date();
    f.tetarih = m_tetarih->date();
    f.tipi = m_tipi->chosen();
    f.kapandi = m_kapandi->chosen();
    f.statu = m_statu->chosen();
    f.girisCikis = girisCikis();
    return f;
}

void TFrm_Siparis_Liste_Stok::bt_sorgulaClick()
{
    ui::guarded(this, [this] {
        documents::SiparisSatirFilter f = filter();
        // findLineProducts receives the filter by pointer before the query is built from it, so
        // any change it makes reaches the SQL.
        documents::findLineProducts(TFrm_DataModule::instance()->IBDatabase, &f);
        const documents::ListQuery q = documents::siparisSatirListQuery(f);
        runSearch(q.sql(), q.params());
    });
}

// Returns a null value before the first search or when the grid has no current row (row below 0);
// callers then do nothing. The row is mapped through the grid to the result set.
QVariant TFrm_Siparis_Liste_Stok::currentOrder() const
{
    const int row = grid()->currentSourceRow();
    if (!hasSearched() || row < 0)
        return {};
    return result()->value(row, QStringLiteral("SIPARIS_ID"));
}

// Row activation also ends up here, and the order opens in edit mode, as it does from the order
// list.
void TFrm_Siparis_Liste_Stok::bt_duzenleClick()
{
    const QVariant order = currentOrder();
    if (!order.isNull())
        TFrm_Siparis::openExisting(order, documents::OpenMode::Edit, this);
}

void TFrm_Siparis_Liste_Stok::bt_inceleClick()
{
    const QVariant order = currentOrder();
    if (!order.isNull())
        TFrm_Siparis::openExisting(order, documents::OpenMode::View, this);
}
