#pragma once
#include "ledgers/ledgerwindow.h"
#include "ui/windows.h"

class QButtonGroup;
class QLineEdit;

// "Bakiye Listesi" / "CARİ HESAP BAKİYE LİSTESİ": one row per account with its debit, credit
// and balance.
class TFrm_Cari_Bakiye : public ledgers::LedgerWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Cari_Bakiye> instance;
    explicit TFrm_Cari_Bakiye(QWidget* parent = nullptr);
    static TFrm_Cari_Bakiye* open(QWidget* mainWindow);

    ledgers::CariBakiyeFilter filter() const;
    void setChoice(ledgers::CariBakiyeSecim secim);

public slots:
    void bt_sorgulaClick() override;
    void bt_cari_hareketClick();

private:
    QLineEdit *m_kodu, *m_adi;
    ui::LookupCombo* m_grup;
    ui::DateEdit *m_ftarih, *m_etarih;
    QButtonGroup* m_diger;
};
