#pragma once
#include "pos/odeme.h"
#include "pos/splitpayment.h"

namespace ui {
class MoneyEdit;
}

// "Parçalı Ödeme": the total split over two POS, a cash box and the sale's account; what the
// other parts leave over goes on the account.
class TFrm_Parcali_Odeme : public pos::PaymentWindow {
    Q_OBJECT
public:
    explicit TFrm_Parcali_Odeme(pos::QuickSale* sale, QWidget* parent = nullptr);
    // KALAN in ten-thousandths of the currency, computed exactly.
    qint64 remainderUnits() const;
    double remainder() const { return double(remainderUnits()) / 10000.0; }

protected:
    bool collect(QList<pos::PaymentPart>& parts) override;
    QVariantMap receiptVariables() const override;

private:
    void recompute();
    pos::SplitRequest request() const;

    ui::LookupCombo *cb_pos1, *cb_pos2, *cb_kasa, *cb_cari;
    ui::MoneyEdit *ed_pos1_tutar, *ed_pos2_tutar, *ed_kasa_tutar;
    QLineEdit *ed_toplam, *ed_kalan;
};
