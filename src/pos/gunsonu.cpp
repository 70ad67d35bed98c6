/*
 * An end-of-day summary of kapali_fatura between two date-times, shown in two read-only grids: by
 * user, date and payment type, and by date alone. kosul builds the WHERE clause and its parameters
 * from whichever bounds are valid. userStatement and totalStatement wrap that clause in grouped
 * selects that share the kToplamlar sums. bt_sorgulaClick closes each data set, sets its new SQL
 * and parameters, and reopens it. The constructor runs it once, so the dialog opens on today from
 * midnight to now.
 */
#include "pos/gunsonu.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/datetimeedit.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/lookup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The period's conditions: each filled bound applies on its own. The date-only condition
// lets the engine walk the index on TARIH; the exact one compares the sale's start.
QString kosul(const QDateTime& ilk, const QDateTime& son, QVariantMap* params)
{
    // Each valid bound adds two conditions. For example, a start of day D at 09:30 keeps rows on D
    // from 09:30 onward, and every row on later days.
    QStringList where;
    if (ilk.isValid()) {
        where << QStringLiteral("k.tarih >= :ILK_GUN") << QStringLiteral("k.tarih + k.saat >= :ILK_TRH");
        params->insert(QStringLiteral("ILK_GUN"), ilk.date());
        params->insert(QStringLiteral("ILK_TRH"), ilk);
    }
    if (son.isValid()) {
        where << QStringLiteral("k.tarih <= :SON_GUN") << QStringLiteral("k.tarih + k.saat <= :SON_TRH");
        params->insert(QStringLiteral("SON_GUN"), son.date());
        params->insert(QStringLiteral("SON_TRH"), son);
    }
    // With no valid bound the clause is empty, so every row is summed.
    return where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
}

// BAKIYE treats a missing side as 0, so a group with only income still has a balance. The two
// plain sums stay null when every value in a group is null.
const char* const kToplamlar = "sum(k.tutar_gelir) as GIRIS_TUTAR, sum(k.tutar_gider) as CIKIS_TUTAR, "
                               "sum(coalesce(k.tutar_gelir, 0) - coalesce(k.tutar_gider, 0)) as BAKIYE";

QLabel* reportTitle(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TFrm_GunSonu::Statement TFrm_GunSonu::userStatement(const QDateTime& ilk, const QDateTime& son)
{
    Statement q;
    // One row per user, day and payment type.
    q.sql = QStringLiteral("select k.kullanici as KULLANICI, k.tarih as TARIH, k.tipi as TIPI, ")
            + QLatin1String(kToplamlar) + QStringLiteral(" from kapali_fatura k") + kosul(ilk, son, &q.params)
            + QStringLiteral(" group by k.tipi, k.kullanici, k.tarih order by k.kullanici, k.tarih, k.tipi");
    return q;
}

TFrm_GunSonu::Statement TFrm_GunSonu::totalStatement(const QDateTime& ilk, const QDateTime& son)
{
    Statement q;
    // One row per day, across all users and payment types.
    q.sql = QStringLiteral("select k.tarih as TARIH, ") + QLatin1String(kToplamlar)
            + QStringLiteral(" from kapali_fatura k") + kosul(ilk, son, &q.params)
            + QStringLiteral(" group by k.tarih order by k.tarih");
    return q;
}


TFrm_GunSonu::TFrm_GunSonu(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_GunSonu"));
    setWindowTitle(QStringLiteral("Gün Sonu Özet Rapor"));

    TFrm_DataModule* dm = TFrm_DataModule::instance();
    auto dataSet = [&](const char* name) {
        // Without a data module, the data sets get a null database and a null transaction.
        auto* ds = new data::DataSet(dm ? dm->IBDatabase : nullptr, dm ? dm->Tr_List : nullptr, this);
        ds->setObjectName(QLatin1String(name));
        ds->setReadOnly(true);
        return ds;
    };
    Tbl_GunSonu_Kullanici = dataSet("Tbl_GunSonu_Kullanici");
    Tbl_GunSonu_Genel = dataSet("Tbl_GunSonu_Genel");
    m_kullaniciModel = new data::DataSetModel(Tbl_GunSonu_Kullanici, this);
    m_genelModel = new data::DataSetModel(Tbl_GunSonu_Genel, this);

    ed_ilk_trh = new ui::DateTimeEdit(this);
    ed_ilk_trh->setObjectName(QStringLiteral("ed_ilk_trh"));
    // The default period runs from today's midnight to the current moment.
    ed_ilk_trh->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    ed_son_trh = new ui::DateTimeEdit(this);
    ed_son_trh->setObjectName(QStringLiteral("ed_son_trh"));
    ed_son_trh->setDateTime(QDateTime::currentDateTime());

    bt_sorgula = new QPushButton(QStringLiteral("Sorgula"), this);
    bt_sorgula->setObjectName(QStringLiteral("bt_sorgula"));
    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    bt_kapat->setObjectName(QStringLiteral("bt_kapat"));
    for (QPushButton* b : {bt_sorgula, bt_kapat})
        b->setAutoDefault(false);
    connect(bt_sorgula, &QPushButton::clicked, this, &TFrm_GunSonu::bt_sorgulaClick);
    connect(bt_kapat, &QPushButton::clicked, this, &QDialog::reject);

    // Shows the TIPI codes of the three payment types by name.
    auto* tipler = new ui::Lookup({{codes::OdemeTipi::Nakit, QStringLiteral("NAKİT")},
                                   {codes::OdemeTipi::KrediKarti, QStringLiteral("KKARTI")},
                                   {codes::OdemeTipi::Veresiye, QStringLiteral("VERESİYE")}},
                                  this);
    grid_kullanici = new ui::DataGrid(this);
    grid_kullanici->setObjectName(QStringLiteral("grid_kullanici"));
    grid_kullanici->setColumns({
        ui::GridColumn(QStringLiteral("KULLANICI"), QStringLiteral("Kullanıcı")).withWidth(160),
        ui::GridColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"), ui::ColumnFormat::Date),
        ui::GridColumn(QStringLiteral("TIPI"), QStringLiteral("N/KK/Veresiye")).withLookup(tipler),
        ui::GridColumn(QStringLiteral("GIRIS_TUTAR"), QStringLiteral("Satış"), ui::ColumnFormat::Money).withWidth(110),
        ui::GridColumn(QStringLiteral("CIKIS_TUTAR"), QStringLiteral("İade"), ui::ColumnFormat::Money).withWidth(110),
        ui::GridColumn(QStringLiteral("BAKIYE"), QStringLiteral("Bakiye"), ui::ColumnFormat::Money).withWidth(110),
    });
    grid_kullanici->setModel(m_kullaniciModel);

    grid_genel = new ui::DataGrid(this);
    grid_genel->setObjectName(QStringLiteral("grid_genel"));
    grid_genel->setColumns({
        ui::GridColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"), ui::ColumnFormat::Date),
        ui::GridColumn(QStringLiteral("GIRIS_TUTAR"), QStringLiteral("Satış"), ui::ColumnFormat::Money).withWidth(110),
        ui::GridColumn(QStringLiteral("CIKIS_TUTAR"), QStringLiteral("İade"), ui::ColumnFormat::Money).withWidth(110),
        ui::GridColumn(QStringLiteral("BAKIYE"), QStringLiteral("Bakiye"), ui::ColumnFormat::Money).withWidth(110),
    });
    grid_genel->setModel(m_genelModel);
    // Both grids total the three money columns in their summary row.
    for (ui::DataGrid* g : {grid_kullanici, grid_genel})
        for (const char* f : {"GIRIS_TUTAR", "CIKIS_TUTAR", "BAKIYE"})
            g->addSummary(QLatin1String(f), ui::DataGrid::SummaryKind::Sum);

    auto* criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Başlangıç Tarihi :"), this));
    criteria->addWidget(ed_ilk_trh);
    criteria->addSpacing(12);
    criteria->addWidget(new QLabel(QStringLiteral("Bitiş Tarihi :"), this));
    criteria->addWidget(ed_son_trh);
    criteria->addSpacing(12);
    criteria->addWidget(bt_sorgula);
    criteria->addStretch(1);
    criteria->addWidget(bt_kapat);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(reportTitle(QStringLiteral("KULLANICIYA GÖRE  ÖZET BİLGİ"), this));
    layout->addWidget(grid_kullanici, 3);
    layout->addWidget(reportTitle(QStringLiteral("GENEL ÖZET BİLGİ"), this));
    layout->addWidget(grid_genel, 2);
    resize(820, 560);

    ui::EnterAsTab::install(this);
    ed_ilk_trh->setFocus();
    // The query runs during construction, so the dialog opens already filled.
    bt_sorgulaClick();
}

void TFrm_GunSonu::bt_sorgulaClick()
{
    // commitTyped runs on both boxes before either dateTime() is read.
    ed_ilk_trh->commitTyped();
    ed_son_trh->commitTyped();
    const QDateTime ilk = ed_ilk_trh->dateTime();
    const QDateTime son = ed_son_trh->dateTime();
    // Both queries run in one guarded block, so a failure on the user query leaves the daily query
    // unrun.
    ui::guarded(this, [&] {
        for (auto [ds, q] : {std::pair{Tbl_GunSonu_Kullanici, userStatement(ilk, son)},
                             std::pair{Tbl_GunSonu_Genel, totalStatement(ilk, son)}}) {
            // Each data set is closed before its SQL and parameters change, then reopened and
            // moved to its first row.
            ds->close();
            ds->setSelectSql(q.sql);
            for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
                ds->setParam(it.key(), it.value());
            ds->open();
            ds->first();
        }
    });
}
