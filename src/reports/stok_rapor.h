#pragma once
#include "reports/criteria.h"
#include "ui/windows.h"

// "Stok Sorgula": the stock reports. Modes: 1 product list, 9 price list, 2 stock receipts,
// 3 and 4 stock movements, 5 stock statement, 6 and 7 stock balances, 10 count sheet,
// 8 stock value.
class TFrm_Stok_Rapor : public reports::CriteriaWindow {
    Q_OBJECT
public:
    explicit TFrm_Stok_Rapor(int mode, QWidget* parent = nullptr);
    static inline ui::WindowRef<TFrm_Stok_Rapor> instance;

    // The mode's template and statements for the given criteria (no window needed).
    static reports::ReportPlan plan(int mode, const reports::Criteria& c);
    static QString title(int mode);

    reports::ReportPlan plan() const override { return plan(mode(), criteria()); }
    QString reportTitle() const override { return title(mode()); }

protected:
    void applyPageDefaults() override;
    // Templates may ask for "Sayfa_Atla"; no stock page offers the choice, so it stays "False".
    bool hasPageBreak() const override { return true; }
};
