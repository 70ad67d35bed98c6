#pragma once
#include "documents/fatura_liste.h"
#include "documents/fatura_liste_sql.h"

class TFrm_DataModule;

namespace documents {

class Document;

// "Sipariş Listesi" filters; every typed value is bound.
struct SiparisFilter {
    QString evrakNo;
    QString cari;
    QDate ftarih, etarih;
    QList<int> tipi;    // 100, 101
    QList<int> kapandi; // "Sipariş Durumu": 1 Bekliyor, 2 Kapandı
    QList<int> statu;   // "Teslimat": 1 Bekliyor, 2 Teslim Edildi
    int girisCikis = 0;
};
ListQuery siparisListQuery(const SiparisFilter& f);

// "Ürün Bazında Sipariş İzleme" filters: order lines with what was delivered and what is left.
struct SiparisSatirFilter {
    QString evrakNo;
    QString cari;
    QString stok; // product name
    QDate ftarih, etarih;   // order date
    QDate tftarih, tetarih; // due delivery date of the line
    QList<int> tipi;
    QList<int> kapandi; // the order's
    QList<int> statu;   // the line's
    int girisCikis = 0;
    std::optional<QList<int>> stokIds; // as SatirFilter::stokIds
};
ListQuery siparisSatirListQuery(const SiparisSatirFilter& f);
// As findLineProducts, for the product name of the order lines.
void findLineProducts(data::Database* db, SiparisSatirFilter* f);

// What the order list writes, each in the list's transaction and committed at once.
//
// Deletes the order only while it is open, undelivered and none of its lines went into a
// document, judged by the row as it is now (another till may have delivered a line since the
// list was read). False, with nothing deleted, otherwise.
bool deleteOrder(TFrm_DataModule* dm, const QVariant& id);
// "Sipariş Durumu": 1 Bekliyor, 2 Kapandı.
void setOrderClosed(TFrm_DataModule* dm, const QVariant& id, int kapandi);
// Whether "Aktar" may take the order: open (KAPANDI 1) and not delivered (STATU 1).
bool orderDeliverable(TFrm_DataModule* dm, const QVariant& id);

// Fills a new dispatch note or invoice from order `orderId`: the order's account, address and
// delivery fields, then every line with something pending (Document::transferOrderLines; what
// is skipped is named in `skipped`). Returns the lines added.
int deliverOrder(Document* target, const QVariant& orderId, QStringList* skipped);
// The kind a delivery of an order of `girisCikis` becomes: purchase (50/70) or sales (54/74).
int deliveryKind(int girisCikis, bool invoice);

// "Aktar (İrsaliye)" / "Aktar (Fatura)" hands its order to the editor it opens: the editor's
// hook fills the new document from it (registered with the order windows).
void setPendingDelivery(const QVariant& orderId);
QVariant takePendingDelivery();
void deliverPendingOrder(class DocumentEditor* editor);

} // namespace documents

// "Sipariş Listesi": finds orders, closes and reopens them, deletes untouched ones and turns an
// order into a dispatch note or an invoice.
class TFrm_Siparis_Liste : public documents::InvoiceListBase {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Siparis_Liste> instance;
    explicit TFrm_Siparis_Liste(QWidget* parent = nullptr);
    static TFrm_Siparis_Liste* open(QWidget* mainWindow);
    documents::SiparisFilter filter() const;

public slots:
    void bt_sorgulaClick();
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_silClick();
    void mi_kapandiClick();
    void mi_bekliyorClick();
    void bt_aktar_irsaliyeClick();
    void bt_aktar_faturaClick();

private:
    void setClosed(int kapandi);
    void deliver(bool invoice);
    ui::KindChooser *m_kapandi, *m_statu;
};

// "Ürün Bazında Sipariş İzleme": order lines with their delivered and pending quantities, as the
// database keeps them; opens the order behind a line.
class TFrm_Siparis_Liste_Stok : public documents::InvoiceListBase {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Siparis_Liste_Stok> instance;
    explicit TFrm_Siparis_Liste_Stok(QWidget* parent = nullptr);
    static TFrm_Siparis_Liste_Stok* open(QWidget* mainWindow);
    documents::SiparisSatirFilter filter() const;

public slots:
    void bt_sorgulaClick();
    void bt_duzenleClick();
    void bt_inceleClick();

private:
    QVariant currentOrder() const;
    QLineEdit* m_stok;
    ui::DateEdit *m_tftarih, *m_tetarih;
    ui::KindChooser *m_kapandi, *m_statu;
};

namespace documents {
// Picks kinds to tick; the name tells the tests which box it is.
ui::KindChooser* stateBox(const char* name, const QList<std::pair<int, QString>>& states, QWidget* parent);
} // namespace documents
