#pragma once
#include "documents/opener.h"
#include "ledgers/ledgerwindow.h"
#include "ui/windows.h"

class QComboBox;
class QLineEdit;

namespace ui {
class KindChooser;
}

// "Cari Hareket Listesi": the account statement. Rows run per account by date and entry, with
// the account's balance after each row; over a period the balance carried in comes first.
class TFrm_Cari_Hareket : public ledgers::LedgerWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Cari_Hareket> instance;
    explicit TFrm_Cari_Hareket(QWidget* parent = nullptr);
    static TFrm_Cari_Hareket* open(QWidget* mainWindow);

    ledgers::CariHareketFilter filter() const;
    // The balance list's "Cari Hareket": the account's title in its box and the search on that
    // account by key (two accounts may share a title) until the box is edited.
    void showAccount(const QVariant& cariId, const QString& unvani);

public slots:
    void bt_sorgulaClick() override;
    void bt_duzenleClick();
    void bt_inceleClick();

private:
    void openRowDocument(documents::OpenMode mode);

    QLineEdit *m_evrakNo, *m_cari, *m_aciklama;
    ui::DateEdit *m_ftarih, *m_etarih, *m_fvtarih, *m_evtarih;
    QComboBox* m_borcAlacak;
    ui::KindChooser* m_tipi;
    QVariant m_cariId;
};
