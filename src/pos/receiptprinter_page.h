#pragma once
#include "pos/receiptprinter.h"
#include "shell/tanimlar.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;

namespace pos {

// "Fiş Yazıcısı", the receipt printer's page in "Ayarlar": this till's printer, kept in its
// Ayarlar/FisYazici.ini by the window's "Kaydet".
class PrinterSettingsPage : public shell::SettingsPage {
    Q_OBJECT
public:
    explicit PrinterSettingsPage(QWidget* parent = nullptr);
    bool save() override;
    // What the page shows now, saved or not.
    PrinterSettings current() const;

private:
    void show(const PrinterSettings& s);
    void connectionChanged();
    void bt_test_sayfasiClick();

    QComboBox* cb_baglanti;
    QLineEdit* ed_aygit;
    QLineEdit* ed_adres;
    QSpinBox* sp_port;
    QLineEdit* ed_kuyruk;
    QComboBox* cb_genislik;
    QComboBox* cb_kod_sayfasi;
    QCheckBox* chk_kes;
    QCheckBox* chk_cekmece;
    QComboBox* cb_cekmece_pin;
    QSpinBox* sp_cekmece_sure;
    QComboBox* cb_fis_no_kodu;
    QLineEdit* ed_logo;
    QPlainTextEdit* ed_alt_bilgi;
    QListWidget* lst_cekmece_kullanicilari;
};

} // namespace pos
