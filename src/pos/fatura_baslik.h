#pragma once
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace pos {
class QuickSale;
}
namespace ui {
class DateEdit;
}

// "Fatura Bilgileri": name, address, tax office and number of the open sale's document.
// Mode 1 edits them; mode 2 (the payment windows' "FATURA") also gives the sale an invoice
// number and prints it as an invoice.
class TFrm_Fatura_Baslik : public QDialog {
    Q_OBJECT
public:
    enum Mode { Duzenle = 1, Yazdir = 2 };
    TFrm_Fatura_Baslik(pos::QuickSale* sale, int mode, QWidget* parent = nullptr);
    int mode() const { return m_mode; }

    void bt_tamamClick();
    void bt_iptalClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void load();
    void store();
    bool giveNumber();

    pos::QuickSale* m_sale;
    int m_mode;
    bool m_shown = false;
    QLineEdit *ed_unvani, *ed_adres, *ed_adres_devami, *ed_vergi_dairesi, *ed_vergi_no, *ed_ozel_alan_1, *ed_ozel_alan_2,
        *ed_evrak_no;
    ui::DateEdit* ed_tarih;
    QPlainTextEdit* ed_notlar;
};
