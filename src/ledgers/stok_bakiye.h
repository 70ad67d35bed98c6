#pragma once
#include "ledgers/ledgerwindow.h"
#include "ui/windows.h"

class QButtonGroup;
class QLineEdit;

// "Ürün Durum Listesi" / "ÜRÜN DURUM LİSTESİ": quantities per product and warehouse. Over a
// period it shows what was there before, what came and went, and what was there at the end;
// "Mevcut" is always a quantity on hand, never the period's net change.
class TFrm_Stok_Bakiye : public ledgers::LedgerWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Stok_Bakiye> instance;
    explicit TFrm_Stok_Bakiye(QWidget* parent = nullptr);
    // Opens the one list (or brings it forward) over the desktop's work area.
    static TFrm_Stok_Bakiye* open(QWidget* mainWindow);

    ledgers::StokDurumFilter filter() const;
    void setChoice(ledgers::StokDurumSecim secim);

public slots:
    void bt_sorgulaClick() override;
    void bt_urun_hareketClick();

private:
    void showColumns(bool dated, const QDate& from, const QDate& to);

    QLineEdit *m_kodu, *m_barkod, *m_adi;
    ui::LookupCombo *m_grup, *m_depo;
    ui::DateEdit *m_ftarih, *m_etarih;
    QButtonGroup* m_diger;
};
