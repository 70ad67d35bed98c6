#pragma once
#include <QDialog>
#include <QVariant>

namespace ui {
class MoneyEdit;
}

// "Fiyat Güncelleme": new quick-sale and purchase prices for one product, stored on its card
// at once. A value of 0 or less leaves that price alone.
class TFrm_Fiyat_Degistir : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Fiyat_Degistir(const QVariant& stokId, QWidget* parent = nullptr);
    // Whether the product was changed (the caller then rebuilds its buttons).
    bool updated() const { return m_updated; }

    void bt_guncelleClick();

private:
    QVariant m_stokId;
    ui::MoneyEdit *ed_satis, *ed_alis;
    bool m_updated = false;
};
