#pragma once
#include "documents/fatura_liste.h"
#include "documents/fatura_liste_sql.h"

class QButtonGroup;

namespace documents {
// "İrsaliye Listesi" filters; every typed value is bound.
struct IrsaliyeFilter {
    QString evrakNo;
    QDate ftarih, etarih;
    QString cari;
    QString faturali; // "0" all, "I" waiting for an invoice, "F" invoiced
    QList<int> tipi;
    int girisCikis = 0;
    QString teslimEden, teslimAlan;
};
ListQuery irsaliyeListQuery(const IrsaliyeFilter& f);
} // namespace documents

// "İrsaliye Listesi": finds, copies, deletes and opens dispatch notes.
class TFrm_Irsaliye_Liste : public documents::InvoiceListBase {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Irsaliye_Liste> instance;
    explicit TFrm_Irsaliye_Liste(QWidget* parent = nullptr);
    static TFrm_Irsaliye_Liste* open(QWidget* mainWindow);
    documents::IrsaliyeFilter filter() const;

public slots:
    void bt_sorgulaClick();
    void bt_kopyalaClick();
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_silClick();

private:
    bool invoiced() const;
    QButtonGroup* m_faturali;
    QLineEdit *m_teslimEden, *m_teslimAlan;
};
