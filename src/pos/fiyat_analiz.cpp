/*
 * Lists what one account bought on earlier invoice lines, in two read-only grids on tabs: all of
 * its lines, and only the lines of one product. Both data sets share one select, filtered by
 * account and ordered newest first; the second adds a product condition before the ordering. Each
 * data set feeds its own grid through a DataSetModel. Both open once in the constructor, and
 * lines(tab) returns the data set behind a tab.
 */
#include "fiyat_analiz.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// P1 is the account on the invoice line. The joins are left joins, so a line whose invoice,
// account or product row is missing still appears, with nulls in those columns.
const char* kSelect = "select fatura_satir.id, fatura_satir.miktar, fatura_satir.satir_fiyat, fatura_satir.kullanici, "
                      "cari.kodu, cari.unvani, fatura.cari_id, fatura.fis_no, fatura.tarih, stok.stok_kodu, stok.stok_adi "
                      "from fatura_satir left join fatura on fatura.id = fatura_satir.fatura_id "
                      "left join cari on cari.id = fatura_satir.cari_id left join stok on stok.id = fatura_satir.stok_id "
                      "WHERE  fatura_satir.cari_id =:P1";
// Newest date first; within one date, the higher line id comes first.
const char* kOrder = " order by fatura.tarih desc, fatura_satir.id desc";
} // namespace

TFrm_Fiyat_Analiz::TFrm_Fiyat_Analiz(const QVariant& cariId, const QVariant& stokId, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Fiyat_Analiz"));
    setWindowTitle(QStringLiteral("Daha önce satın alınan ürünler"));
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // Lists read committed data through the list transaction; a walk-in customer can have
    // years of sales, so rows come in blocks as the grid scrolls.
    auto make = [&](const QString& sql) {
        auto* ds = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
        ds->setSelectSql(sql);
        ds->setReadOnly(true);
        ds->setFetchAll(false);
        // Both parameters are set on both data sets. P1 is the account and P2 is the product.
        ds->setParam(QStringLiteral("P1"), cariId);
        ds->setParam(QStringLiteral("P2"), stokId);
        return ds;
    };
    m_all = make(QString::fromLatin1(kSelect) + QString::fromLatin1(kOrder));
    // The product condition is placed between the WHERE and the ORDER BY, so the statement stays
    // in valid clause order.
    m_product = make(QString::fromLatin1(kSelect) + QStringLiteral(" and  fatura_satir.stok_id=:P2") + QString::fromLatin1(kOrder));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pc_analiz"));
    m_tabs->addTab(makeGrid(m_all, "grid_tum"), QStringLiteral("Satın alınan tüm ürünler"));
    m_tabs->addTab(makeGrid(m_product, "grid_secili"), QStringLiteral("Sadece seçili ürün"));
    auto* close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("bt_kapat"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* root = new QVBoxLayout(this);
    root->addWidget(m_tabs, 1);
    root->addLayout(buttons);
    resize(900, 500);
    // Both data sets open inside one guarded block, so if the first open fails the second is not
    // attempted.
    ui::guarded(this, [this] {
        m_all->open();
        m_product->open();
    });
}

TFrm_Fiyat_Analiz::~TFrm_Fiyat_Analiz() = default;

// Any tab other than 0, such as 1 or -1, gets the product-only set.
data::DataSet* TFrm_Fiyat_Analiz::lines(int tab) const { return tab == 0 ? m_all : m_product; }

ui::DataGrid* TFrm_Fiyat_Analiz::makeGrid(data::DataSet* ds, const char* name)
{
    auto* grid = new ui::DataGrid(this);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setColumns({ui::GridColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"), ui::ColumnFormat::Date),
                      ui::GridColumn(QStringLiteral("FIS_NO"), QStringLiteral("Evrak No")),
                      ui::GridColumn(QStringLiteral("UNVANI"), QStringLiteral("Müşteri Adı/Ünvanı")).withWidth(200),
                      ui::GridColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı")).withWidth(220),
                      ui::GridColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), ui::ColumnFormat::Quantity),
                      ui::GridColumn(QStringLiteral("SATIR_FIYAT"), QStringLiteral("Birim Fiyat"), ui::ColumnFormat::Money),
                      ui::GridColumn(QStringLiteral("KULLANICI"), QStringLiteral("Kullanıcı"))});
    // The model is parented to its grid, while the data set belongs to the dialog.
    grid->setModel(new data::DataSetModel(ds, grid));
    grid->setFilterRowVisible(true);
    grid->setFilterRowHint(QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
    return grid;
}
