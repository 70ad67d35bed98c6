#pragma once
#include "pos/quicksale.h"

#include <QDialog>
#include <QVariant>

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
    void applyHeader(ui::NumberEdit* edit);
    void write(const std::function<bool()>& f);

    pos::QuickSale* m_sale;
    store::NumberFormat* m_twoDecimals;
    ui::NumberEdit *ed_satir_isk, *ed_alt_isk_oran, *ed_alt_isk_tutar, *ed_yuvarla;
    pos::QuickSale::Discounts m_found;
    bool m_changed = false;
};
