#pragma once
#include "pos/odeme.h"

// "Veresiye İşlemi": the whole total goes on the account the sale carries.
class TFrm_Veresiye_Satis : public pos::PaymentWindow {
    Q_OBJECT
public:
    explicit TFrm_Veresiye_Satis(pos::QuickSale* sale, QWidget* parent = nullptr);

protected:
    bool collect(QList<pos::PaymentPart>& parts) override;
    QVariantMap receiptVariables() const override;

private:
    ui::LookupCombo* cb_cari;
};
