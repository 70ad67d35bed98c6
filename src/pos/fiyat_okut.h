#pragma once
#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class Query;
}
namespace ui {
class MoneyEdit;
}

// "Fiyat Gör": scan a product and see its four counter prices without selling it. Reads only.
class TFrm_Fiyat_Okut : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Fiyat_Okut(QWidget* parent = nullptr);
    ~TFrm_Fiyat_Okut() override;

    // Enter in the barcode box.
    void Ed_BarkodKeyPress();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showPrices(const QString& name, const QList<QVariant>& prices);

    QLineEdit* Ed_Barkod;
    QLabel* lb_stok_adi;
    QList<ui::MoneyEdit*> m_prices; // HIZLI SATIŞ, FİYAT 1, FİYAT 2, FİYAT 3
    QPushButton* bt_kapat;
    std::unique_ptr<data::Query> m_byBarkod;
};
