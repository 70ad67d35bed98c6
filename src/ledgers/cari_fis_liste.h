#pragma once
#include "ledgers/cari_fis_liste_p.h"
#include "ui/windows.h"

// "Cari Fiş Listesi": account receipts searched by number, dates, account, side, kinds and
// text; opens, copies and deletes them.
class TFrm_Cari_Fis_Liste : public ledgers::ReceiptListWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Cari_Fis_Liste> instance;
    static TFrm_Cari_Fis_Liste* open(QWidget* mainWindow);
    explicit TFrm_Cari_Fis_Liste(QWidget* parent = nullptr);

protected:
    void buildSearch(ledgers::ReceiptSearch& s, QString& select) const override;
    void openNew(int tipi) override;
    void openExisting(const QVariant& id, int mode) override;
    void openCopy(const QVariant& id) override;

private:
    QLineEdit *m_evrakNo, *m_cari, *m_aciklama;
    ui::DateEdit *m_ftarih, *m_etarih, *m_fvtarih, *m_evtarih;
    QComboBox* m_yon;
    ui::KindChooser* m_tipler;
};
