#pragma once
#include <QDialog>
#include <QVariant>

namespace pos {
class QuickSale;
}
namespace store {
class NumberFormat;
}
namespace ui {
class NumberEdit;
}

// "İndirim Giriş": the focused line's discount rate and the sale's document discount (rate or
// amount) and rounding. Each change is written at once and the database recomputes the sale;
// "İptal" writes back the values the window found.
class TFrm_Indirim : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Indirim(pos::QuickSale* sale, QWidget* parent = nullptr);
    ~TFrm_Indirim() override;

    void bt_tamamClick();
    void bt_iptalClick();

private:
    void applyLineRate();
    void applyHeader(const QString& field, ui::NumberEdit* edit);
    void recalculate();
    void run(const std::function<void()>& f);

    pos::QuickSale* m_sale;
    store::NumberFormat* m_twoDecimals;
    ui::NumberEdit *ed_satir_isk, *ed_alt_isk_oran, *ed_alt_isk_tutar, *ed_yuvarla;
    QVariant m_lineId, m_lineRate, m_docRate, m_docAmount, m_rounding;
    bool m_changed = false;
};
