#pragma once
#include "ledgers/cari_fis_window_p.h"
#include "ui/windows.h"

class QLabel;

namespace ui {
class NumberEdit;
}

// "Cari İşlemler": debit and credit notes, collections and payments on the account, opening
// and carried balances, and the transfer between two accounts. The receipt has a transaction
// of its own; the database writes its account rows.
class TFrm_Cari_Fis : public ledgers::ReceiptWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Cari_Fis> instance;

    // Each does nothing while a receipt window is open.
    static void openNew(int tipi, QWidget* parent);
    static void openExisting(const QVariant& id, documents::OpenMode mode, QWidget* parent);
    static void openCopy(const QVariant& id, QWidget* parent);

    explicit TFrm_Cari_Fis(QWidget* parent = nullptr);

public slots:
    void bt_yeni_cariClick();
    void bt_yeni_virman_cariClick();

protected:
    void showKind(int tipi) override;
    void headerShown() override;

private:
    void newAccount(const QString& field);

    data::DataSet* m_cariLkp;
    QLabel* m_cariLabel = nullptr;
    QWidget* m_virmanRow = nullptr;
    ui::NumberEdit *m_borc = nullptr, *m_alacak = nullptr, *m_bakiye = nullptr;
};
