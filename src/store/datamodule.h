#pragma once
#include "data/database.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/transaction.h"

#include <QHash>
#include <QObject>

namespace store {
class NumberFormat;
}

// The company connection, its four transactions and every shared dataset.
class TFrm_DataModule : public QObject {
    Q_OBJECT
public:
    explicit TFrm_DataModule(QObject* parent = nullptr);
    ~TFrm_DataModule() override;
    static TFrm_DataModule* instance();

    data::Database* IBDatabase;
    data::Transaction* Tr_Edit;  // trade documents, stock and account receipts
    data::Transaction* Tr_Edit1; // settings, cards, cash receipts, held sales, rates, templates
    data::Transaction* Tr_Tanim; // definition tables and group trees
    data::Transaction* Tr_List;  // lists and look-ups

    data::DataSet *Tbl_Tanimlar, *Tbl_Stok_Kart, *Tbl_StokKontrol, *Tbl_StokTus, *Tbl_Cari_Kart, *Tbl_Cari_Liste,
        *Tbl_Cari_Lkp, *Tbl_Stok_Grup, *Tbl_Cari_Grup, *Tbl_Birim, *Tbl_Marka, *Tbl_Raf, *Tbl_Uretici, *Tbl_Stok_Tipi,
        *Tbl_Depo_Tipi, *Tbl_Depo, *Tbl_Kasa_Islem_Turu, *Tbl_Depo_Lkp, *Tbl_Kasa, *Tbl_Kasa_Lkp, *Tbl_Ozel_Barkod,
        *Tbl_Kur, *Tbl_Sablon, *Tbl_Barkod;
    data::DataSet *Tbl_Fatura, *Tbl_Fatura_Satir, *Tbl_Kdv_Toplam, *Tbl_Bagli_Irsaliyeler, *Tbl_KapaliFatura,
        *Tbl_Irsaliye, *Tbl_Irsaliye_Satir, *Tbl_Irsaliye_Aktar, *Tbl_Irsaliye_Aktar_Satir, *Tbl_Siparis,
        *Tbl_Siparis_Satir, *Tbl_Kdv_Siparis, *Tbl_Siparis_Aktar, *Tbl_Stok_Fis, *Tbl_Stok_Fis_Satir, *Tbl_Cari_Fis,
        *Tbl_Kasa_Fis, *Tbl_Beklet, *Tbl_Beklet_Stok, *Tbl_Kasa_Hareket, *Tbl_Bakiye, *Tbl_RBakiye, *Tbl_Cari_Vade,
        *Tbl_Rapor11;
    data::Query* Tbl_Tmp;   // free reads (Tr_List)
    data::Query* Tbl_Genel; // free updates and deletes (Tr_Edit)

    // The shared display formats of money and quantities.
    // The process-wide instances every money and quantity editor and column follows.
    store::NumberFormat* para_ondalik_format;
    store::NumberFormat* miktar_ondalik_format;
    // Apply PARA_ONDALIK / MIKTAR_ONDALIK of the settings row to the shared formats.
    void Para_Ondalik();
    void Miktar_Ondalik();

    // Document numbers (counter kinds 1..4 as fisno::Sayac). Fis_No proposes the next number of the
    // counter and keeps it as the kind's pending number; a NULL counter is first set to "000000"
    // (committed at once in a transaction of its own). The counter itself moves only at writeBackFisNo.
    QString Fis_No(int kind);
    QString pendingFisNo(int kind) const { return m_pending.value(kind); }
    // Called by an editor that saves a new numbered document: stores the kind's pending number in
    // its counter unless the counter already stands at or past it in its own order (another till
    // saved a later number meanwhile), commits Tr_Edit1 with retention and re-reads the settings
    // row. Returns what the counter holds afterwards.
    QString writeBackFisNo(int kind);

    // Opens the company database (closing the previous one).
    void openCompany(const data::ConnectParams& params);
    // The settings row, opened on first use.
    void openSettings();

    data::DataSet* dataSet(const QString& name) const { return m_byName.value(name.toUpper()); }
    QStringList dataSetNames() const { return m_byName.keys(); }

private:
    void seedCounter(const QString& column, const QString& seed);
    data::DataSet* make(const char* name, data::Transaction* tr, const QString& select, const QString& table = {},
                        const QString& generator = {}, bool readOnly = false);
    QHash<QString, data::DataSet*> m_byName;
    QHash<int, QString> m_pending;
};
