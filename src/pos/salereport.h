#pragma once
#include "report/engine.h"

#include <QString>
#include <QVariantMap>

class QWidget;

namespace data {
class DataSet;
}

namespace pos {

class QuickSale;

// A dataset as a report source, read live.
class DataSetSource : public report::DataSource {
public:
    explicit DataSetSource(const data::DataSet* ds) : m_ds(ds) {}
    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;
    int currentRow() const override;

private:
    const data::DataSet* m_ds;
};

// The printouts of the open sale: the receipt "Satis_Fisi.fr3" and the invoice "RpF3.fr3"
// from "Rapor" beside the program, with F1 (company), R1 (header), R2 (lines), R3 (VAT
// summary), R4 (linked dispatch notes) and R5 (account balance) bound.
class SaleReport {
public:
    enum class Template { Receipt, Invoice };
    explicit SaleReport(QuickSale* sale);

    static QString templatePath(Template t);
    // Values the receipt asks for by name: Odeme_Sekli, Alinan_Para, Para_Ustu.
    void setVariables(const QVariantMap& values) { m_variables = values; }

    bool preview(Template t, QWidget* parent, bool withBalance = true);
    bool print(Template t, bool withBalance = false);
    bool design(Template t, QWidget* parent);
    // The laid-out pages, for pictures of a receipt.
    std::optional<report::Document> render(Template t, bool withBalance = true);
    QString lastError() const { return m_engine.lastError(); }
    report::Engine& engine() { return m_engine; }

private:
    bool prepare(Template t, bool withBalance);

    QuickSale* m_sale;
    report::Engine m_engine;
    QVariantMap m_variables;
};

} // namespace pos
