#pragma once
#include "documents/opener.h"
#include "ledgers/ledgerwindow.h"
#include "ui/windows.h"

class QComboBox;
class QLineEdit;

namespace ui {
class KindChooser;
}

// "Ürün Hareket Listesi" / "ÜRÜN HAREKET LİSTESİ": the stock ledger's rows, filtered, with the
// document behind each row one click away.
class TFrm_Stok_Hareket : public ledgers::LedgerWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Stok_Hareket> instance;
    explicit TFrm_Stok_Hareket(QWidget* parent = nullptr);
    // Opens the one list (or brings it forward), modeless above the main window.
    static TFrm_Stok_Hareket* open(QWidget* mainWindow);

    ledgers::StokHareketFilter filter() const;
    // The status list's "Ürün Hareket": the product's code and name in their boxes, and the
    // search on that very product (by key) until either box is edited.
    void showProduct(const QVariant& stokId, const QString& kodu, const QString& adi);

public slots:
    void bt_sorgulaClick() override;
    void bt_duzenleClick();
    void bt_inceleClick();

private:
    void openRowDocument(documents::OpenMode mode);

    QLineEdit *m_evrakNo, *m_cari, *m_kodu, *m_barkod, *m_adi;
    ui::DateEdit *m_ftarih, *m_etarih;
    ui::LookupCombo* m_depo;
    ui::KindChooser* m_tipi;
    QComboBox* m_girisCikis;
    QVariant m_stokId;
};
