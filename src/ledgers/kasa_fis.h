#pragma once
#include "ledgers/cari_fis_window_p.h"
#include "ui/windows.h"

class QComboBox;
class QLabel;

// "Kasa İşlemler": money into and out of a cash box, from and to accounts or otherwise, and
// the transfer between two cash boxes. The receipt has a transaction of its own (not the one
// cards, the settings and the label queue commit); the database writes its cash and account
// rows.
class TFrm_Kasa_Fis : public ledgers::ReceiptWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Kasa_Fis> instance;

    // Each does nothing while a cash receipt window is open.
    static void openNew(int tipi, QWidget* parent);
    static void openExisting(const QVariant& id, documents::OpenMode mode, QWidget* parent);
    static void openCopy(const QVariant& id, QWidget* parent);

    explicit TFrm_Kasa_Fis(QWidget* parent = nullptr);

    // "NAKİT", "ÇEK", "SENET", "BANKA", "DİĞER", stored as written.
    static const QStringList& islemSekilleri();

public slots:
    void bt_yeni_cariClick();
    void bt_kasa_tanimClick();
    void bt_islem_turuClick();

protected:
    void showKind(int tipi) override;

private:
    data::DataSet *m_cariLkp, *m_kasaLkp, *m_turLkp;
    QLabel* m_kasaLabel = nullptr;
    QWidget *m_cariRow = nullptr, *m_virmanRow = nullptr;
};
