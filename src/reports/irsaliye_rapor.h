#pragma once
#include "reports/criteria.h"
#include "ui/windows.h"

// "İrsaliye Sorgula": the dispatch-note reports. Modes: 1 dispatch-note list, 2 the same with
// the lines.
class TFrm_Irsaliye_Rapor : public reports::CriteriaWindow {
    Q_OBJECT
public:
    explicit TFrm_Irsaliye_Rapor(int mode, QWidget* parent = nullptr);
    static inline ui::WindowRef<TFrm_Irsaliye_Rapor> instance;

    static reports::ReportPlan plan(int mode, const reports::Criteria& c);
    static QString title(int mode);

    reports::ReportPlan plan() const override { return plan(mode(), criteria()); }
    QString reportTitle() const override { return title(mode()); }
};
