#pragma once
#include "reports/criteria.h"
#include "ui/windows.h"

// "Fatura Sorgula": the invoice reports. Modes: 1 invoice list, 2 the same with the lines,
// 3 VAT report of one side, 4 VAT per document and rate.
class TFrm_Fatura_Rapor : public reports::CriteriaWindow {
    Q_OBJECT
public:
    explicit TFrm_Fatura_Rapor(int mode, QWidget* parent = nullptr);
    static inline ui::WindowRef<TFrm_Fatura_Rapor> instance;

    static reports::ReportPlan plan(int mode, const reports::Criteria& c);
    static QString title(int mode);

    reports::ReportPlan plan() const override { return plan(mode(), criteria()); }
    QString reportTitle() const override { return title(mode()); }

protected:
    void applyPageDefaults() override;
};
