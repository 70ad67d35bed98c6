#pragma once
#include "pos/odeme.h"

class QLabel;
namespace ui {
class MoneyEdit;
}

// "Ödeme Al" for cash: the money handed over, the change, the totals in USD and EURO.
class TFrm_Nakit_Satis : public pos::PaymentWindow {
    Q_OBJECT
public:
    explicit TFrm_Nakit_Satis(pos::QuickSale* sale, QWidget* parent = nullptr);
    // Adds to the money handed over (the coin and note buttons).
    void addMoney(double amount);
    double change() const { return m_change; }

protected:
    bool collect(QList<pos::PaymentPart>& parts) override;
    QVariantMap receiptVariables() const override;

private:
    void recomputeChange();
    void showRates();

    ui::MoneyEdit* ed_alinan;
    QLineEdit* ed_para_ustu;
    QLineEdit *ed_usd, *ed_euro;
    QLabel *lb_usd, *lb_euro;
    ui::LookupCombo* cb_kasa;
    double m_change = 0;
};
