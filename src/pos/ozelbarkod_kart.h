#pragma once
#include <QDialog>

class QComboBox;
class QSpinBox;

// "Özel Barkod": one special barcode layout, on the row the list window put into insert or
// edit state.
class TFrm_OzelBarkod_Kart : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_OzelBarkod_Kart(QWidget* parent = nullptr);

    void bt_kaydetClick();
    void bt_iptalClick();

protected:
    void reject() override;

private:
    QComboBox* cb_isaret_kodu;
    QComboBox* cb_fiyat_miktar;
    QSpinBox *ed_plu_uzunluk, *ed_fm_uzunluk, *ed_ondalik_uzunluk;
};
