/*
 * Declares the single cash box balance list, with its filter, balance choice, search and
 * movement-list actions.
 */
#pragma once
#include "ledgers/ledgerwindow.h"
#include "ui/windows.h"

class QButtonGroup;
class QComboBox;

namespace ui {
class KindChooser;
}

// "Kasa Bakiye Listesi" / "KASA BAKİYE LİSTESİ": income, expense and balance per cash box.
class TFrm_Kasa_Bakiye : public ledgers::LedgerWindow {
    Q_OBJECT
public:
    // Holds the one open window, so open() reuses it instead of creating another.
    static inline ui::WindowRef<TFrm_Kasa_Bakiye> instance;
    explicit TFrm_Kasa_Bakiye(QWidget* parent = nullptr);
    static TFrm_Kasa_Bakiye* open(QWidget* mainWindow);

    ledgers::KasaBakiyeFilter filter() const;
    // Checks the radio button for the given choice; a value without a button changes nothing.
    void setChoice(ledgers::KasaBakiyeSecim secim);

public slots:
    void bt_sorgulaClick() override;
    void bt_kasa_hareketClick();

private:
    ui::LookupCombo *m_kasa, *m_islemTuru;
    ui::DateEdit *m_ftarih, *m_etarih;
    QComboBox *m_gelirGider, *m_islemSekli;
    ui::KindChooser* m_tipi;
    // Radio group whose button ids are the KasaBakiyeSecim values.
    QButtonGroup* m_diger;
};
