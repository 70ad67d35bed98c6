#pragma once
#include <QString>
#include <QVariantMap>

class QWidget;

namespace pos {

class QuickSale;

// The printouts of the open sale through the report data module: the receipt
// "Satis_Fisi.fr3" and the invoice "RpF3.fr3", with F1 (company), R1 (header), R2 (lines),
// R3 (VAT summary), R4 (linked dispatch notes) and, where asked, R5 (account balance).
// Failures are shown by the report module; the calls answer whether the output happened.
class SaleReport {
public:
    enum class Template { Receipt, Invoice };
    explicit SaleReport(QuickSale* sale) : m_sale(sale) {}

    static QString templateName(Template t);
    // The receipt's payment: Odeme_Sekli, Alinan_Para, Para_Ustu.
    void setVariables(const QVariantMap& values) { m_variables = values; }

    bool preview(Template t, QWidget* parent);
    bool print(Template t, QWidget* parent);
    bool design(Template t, QWidget* parent);
    bool exportPdf(Template t, const QString& path, QWidget* parent = nullptr);

private:
    enum class Output { Preview, Print, Design, Pdf };
    bool run(Output output, Template t, bool withBalance, const QString& path, QWidget* parent);

    QuickSale* m_sale;
    QVariantMap m_variables;
};

} // namespace pos
