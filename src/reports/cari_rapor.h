#pragma once
#include "reports/criteria.h"
#include "ui/windows.h"

// "Cari Sorgula": the account reports. Modes: 1 account list, 2 account receipts, 3 account
// movements, 4 statement, 7 statement with invoice lines, 5 balance list, 6 reconciliation
// letter, 8 monthly summary.
class TFrm_Cari_Rapor : public reports::CriteriaWindow {
    Q_OBJECT
public:
    explicit TFrm_Cari_Rapor(int mode, QWidget* parent = nullptr);
    static inline ui::WindowRef<TFrm_Cari_Rapor> instance;

    // The mode's template and statements for the given criteria (no window needed).
    static reports::ReportPlan plan(int mode, const reports::Criteria& c);
    static QString title(int mode);

    reports::ReportPlan plan() const override { return plan(mode(), criteria()); }
    QString reportTitle() const override { return title(mode()); }

protected:
    void applyPageDefaults() override;
    bool hasPageBreak() const override { return true; }
};
