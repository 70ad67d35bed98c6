#include "salereport.h"

#include "data/dataset.h"
#include "pos/quicksale.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/amountwords.h"
#include "store/numberformat.h"
#include "pos/runtime.h"

namespace pos {

QStringList DataSetSource::fieldNames() const { return m_ds ? m_ds->fieldNames() : QStringList(); }

int DataSetSource::rowCount() const { return m_ds && m_ds->isOpen() ? m_ds->rowCount() : 0; }

QVariant DataSetSource::value(int row, int field) const { return m_ds ? m_ds->value(row, field) : QVariant(); }

int DataSetSource::currentRow() const { return m_ds ? std::max(0, m_ds->currentRow()) : 0; }

SaleReport::SaleReport(QuickSale* sale) : m_sale(sale) {}

QString SaleReport::templatePath(Template t)
{
    return runtimeDir() + (t == Template::Receipt ? QStringLiteral("/Rapor/Satis_Fisi.fr3") : QStringLiteral("/Rapor/RpF3.fr3"));
}

bool SaleReport::prepare(Template t, bool withBalance)
{
    TFrm_DataModule* dm = m_sale->dataModule();
    // Printouts see the figures the database holds now.
    m_sale->postPending();
    m_sale->refreshHeader();
    dm->Tbl_Fatura_Satir->refresh();
    m_sale->refreshVatSummary();

    m_engine.setMoneyDecimals(store::NumberFormat::money()->decimals());
    m_engine.setQuantityDecimals(store::NumberFormat::quantity()->decimals());
    if (TFrm_DataModule_Firma* firma = TFrm_DataModule_Firma::instance(); firma && firma->Tbl_Firmalar->isOpen())
        m_engine.bind(QStringLiteral("F1"), std::make_shared<DataSetSource>(firma->Tbl_Firmalar));
    m_engine.bind(QStringLiteral("R1"), std::make_shared<DataSetSource>(dm->Tbl_Fatura));
    m_engine.bind(QStringLiteral("R2"), std::make_shared<DataSetSource>(dm->Tbl_Fatura_Satir));
    m_engine.bind(QStringLiteral("R3"), std::make_shared<DataSetSource>(dm->Tbl_Kdv_Toplam));
    if (!dm->Tbl_Bagli_Irsaliyeler->isOpen())
        dm->Tbl_Bagli_Irsaliyeler->open();
    m_engine.bind(QStringLiteral("R4"), std::make_shared<DataSetSource>(dm->Tbl_Bagli_Irsaliyeler));
    if (withBalance) {
        data::DataSet* b = dm->Tbl_RBakiye;
        b->setSelectSql(QStringLiteral("select sum(borc-alacak)as bakiye from CARI_HAREKET where CARI_ID=:p1 "));
        b->setParam(QStringLiteral("P1"), dm->Tbl_Fatura->value(QStringLiteral("CARI_ID")));
        b->open();
        m_engine.bind(QStringLiteral("R5"), std::make_shared<DataSetSource>(b));
    }
    const QVariantMap vars = m_variables;
    const double total = dm->Tbl_Fatura->value(QStringLiteral("GENEL_TOPLAM")).toDouble();
    m_engine.setVariableNames({QStringLiteral("Fatura_Yazi"), QStringLiteral("Odeme_Sekli"), QStringLiteral("Alinan_Para"),
                               QStringLiteral("Para_Ustu")});
    m_engine.setVariableResolver([vars, total](const QString& name) -> QVariant {
        if (name.compare(QLatin1String("Fatura_Yazi"), Qt::CaseInsensitive) == 0)
            return amountwords::yazi(total);
        for (auto it = vars.cbegin(); it != vars.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return {};
    });
    return m_engine.load(templatePath(t));
}

bool SaleReport::preview(Template t, QWidget* parent, bool withBalance)
{
    return prepare(t, withBalance) && m_engine.preview(parent);
}

bool SaleReport::print(Template t, bool withBalance) { return prepare(t, withBalance) && m_engine.print(); }

bool SaleReport::design(Template t, QWidget* parent) { return prepare(t, true) && m_engine.design(parent); }

std::optional<report::Document> SaleReport::render(Template t, bool withBalance)
{
    if (!prepare(t, withBalance))
        return std::nullopt;
    return m_engine.render();
}

} // namespace pos
