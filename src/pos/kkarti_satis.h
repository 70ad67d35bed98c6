#pragma once
#include "pos/odeme.h"

// "Ödeme Al" by credit card: the whole total to the chosen POS.
class TFrm_KKarti_Satis : public pos::PaymentWindow {
    Q_OBJECT
public:
    explicit TFrm_KKarti_Satis(pos::QuickSale* sale, QWidget* parent = nullptr);

protected:
    bool collect(QList<pos::PaymentPart>& parts) override;
    QVariantMap receiptVariables() const override;

private:
    ui::LookupCombo* cb_pos;
};
