#pragma once
#include "reports/criteria.h"
#include "ui/windows.h"

// "Kasa Sorgula": the cash reports. Modes: 1 cash movements, 2 cash statement, 3 balances.
class TFrm_Kasa_Rapor : public reports::CriteriaWindow {
    Q_OBJECT
public:
    explicit TFrm_Kasa_Rapor(int mode, QWidget* parent = nullptr);
    static inline ui::WindowRef<TFrm_Kasa_Rapor> instance;

    // The mode's template and statements for the given criteria (no window needed).
    static reports::ReportPlan plan(int mode, const reports::Criteria& c);
    static QString title(int mode);

    reports::ReportPlan plan() const override { return plan(mode(), criteria()); }
    QString reportTitle() const override { return title(mode()); }
};
