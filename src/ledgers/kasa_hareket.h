#pragma once
#include "documents/opener.h"
#include "ledgers/ledgerwindow.h"
#include "ui/windows.h"

class QComboBox;
class QLineEdit;

namespace ui {
class KindChooser;
}

// "Kasa Hareket Listesi" / "KASA HAREKET LİSTESİ": the cash ledger's rows. The grid is named
// "grid_kasa_hareket" and its columns by their fields, for the stored grid layout.
class TFrm_Kasa_Hareket : public ledgers::LedgerWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Kasa_Hareket> instance;
    explicit TFrm_Kasa_Hareket(QWidget* parent = nullptr);
    static TFrm_Kasa_Hareket* open(QWidget* mainWindow);

    ledgers::KasaHareketFilter filter() const;
    // The balance list's "Kasa Hareket": the cash box as the filter, then the search.
    void showCashBox(const QVariant& kasaId);

public slots:
    void bt_sorgulaClick() override;
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_kolonClick();

private:
    void openRowDocument(documents::OpenMode mode);

    ui::LookupCombo *m_kasa, *m_islemTuru;
    QLineEdit *m_evrakNo, *m_cari, *m_aciklama;
    ui::DateEdit *m_ftarih, *m_etarih, *m_fvtarih, *m_evtarih;
    QComboBox *m_gelirGider, *m_islemSekli;
    ui::KindChooser* m_tipi;
};
