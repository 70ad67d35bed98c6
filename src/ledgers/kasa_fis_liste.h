#pragma once
#include "ledgers/cari_fis_liste_p.h"
#include "ui/windows.h"

// "Kasa Fiş Listesi": cash receipts searched by cash box, number, dates, account, direction,
// kinds, text, operation type and form of payment; opens, copies and deletes them, except
// those an invoice or sale made, which belong to their document.
class TFrm_Kasa_Fis_Liste : public ledgers::ReceiptListWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Kasa_Fis_Liste> instance;
    static TFrm_Kasa_Fis_Liste* open(QWidget* mainWindow);
    explicit TFrm_Kasa_Fis_Liste(QWidget* parent = nullptr);

protected:
    void buildSearch(ledgers::ReceiptSearch& s, QString& select) const override;
    void openNew(int tipi) override;
    void openExisting(const QVariant& id, int mode) override;
    void openCopy(const QVariant& id) override;
    QString refusal(const QString& action) const override;

private:
    QLineEdit *m_evrakNo, *m_cari, *m_aciklama;
    ui::DateEdit *m_ftarih, *m_etarih, *m_fvtarih, *m_evtarih;
    ui::LookupCombo *m_kasa, *m_tur;
    QComboBox *m_yon, *m_sekil;
    ui::KindChooser* m_tipler;
};
