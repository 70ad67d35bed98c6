/*
 * Writes demonstration documents into a company database through one connection and one
 * transaction: a stock opening with the till float, a purchase and a sales invoice, cash and
 * account receipts, a debit note, and ten counter sales with their payments. insertRow is the
 * single write path and draws each id from the table's generator. tradeDocument builds invoices on
 * it by writing the header, reading back what the database filled in, and copying that into every
 * line. Products S001 to S012 and accounts C001 and C002 must already exist.
 */
#include "demo_p.h"

#include "codes.h"

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"

#include <QDate>
#include <QList>
#include <QPair>

#include <cmath>
#include <QTime>
#include <QVariantMap>

namespace store {

namespace {

using data::Database;
using data::Query;
using data::Transaction;

int insertRow(Database* db, Transaction* tr, const QString& table, QVariantMap cols)
{
    // The id comes from gen_<table>_id first, so the caller gets it back for child rows. FATURA
    // gives gen_FATURA_id, which matches gen_fatura_id because unquoted Firebird names ignore
    // case.
    const int id = Query::scalar(db, tr, QStringLiteral("select gen_id(gen_%1_id, 1) from rdb$database").arg(table)).toInt();
    // An ID already in cols is replaced by the generated one.
    cols.insert(QStringLiteral("ID"), id);
    QStringList names, params;
    // Keys and placeholders come from one pass over the sorted map, so they stay paired. The keys
    // go into the SQL text and must be column names of the table.
    for (auto it = cols.cbegin(); it != cols.cend(); ++it) {
        names << it.key();
        params << QLatin1Char(':') + it.key();
    }
    Query::execute(db, tr, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(u','), params.join(u',')), cols);
    return id;
}

int idOf(Database* db, Transaction* tr, const char* sql, const QString& code)
{
    return Query::scalar(db, tr, QString::fromLatin1(sql), {{"K", code}}).toInt();
}

int stok(Database* db, Transaction* tr, const QString& code)
{
    return idOf(db, tr, "select id from stok where stok_kodu = :K", code);
}

struct Line {
    const char* kod;
    // May be fractional for KG products, such as 0.65 of S008.
    double miktar;
};

// Row ids written into DEPO_ID, KASA_ID and CARI_ID of the documents below.
constexpr int kDepo = 1;
constexpr int kKasa = 1;
constexpr int kPerakende = 1;

// A trade document: header, then each line as the editors write it (the header's values
// first, the product and quantity second); the database fills prices, VAT and totals.
int tradeDocument(Database* db, Transaction* tr, int tipi, int gc, const QDate& day, const QTime& time,
                  const QVariantMap& extra, const QList<Line>& lines, const QVariantMap& prices = {})
{
    // extra is merged over the fixed fields, so a key given in both takes extra's value.
    QVariantMap h{{"TIPI", tipi}, {"GIRIS_CIKIS", gc}, {"TARIH", day}, {"SAAT", time}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        h.insert(it.key(), it.value());
    const int id = insertRow(db, tr, QStringLiteral("FATURA"), h);
    // The lines must carry the header's CARI_ID, EVRAK_NO and STOK_ISLE, including values the
    // database set itself. No caller here passes STOK_ISLE.
    Query q(db, tr, QStringLiteral("select cari_id, evrak_no, stok_isle from fatura where id = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.exec();
    // value(0) yields an empty map when no row came back, and the lines then get null header
    // values.
    const QVariantMap header = q.fetchAll().value(0);
    for (const Line& l : lines) {
        QVariantMap cols{{"FATURA_ID", id}, {"GIRIS_CIKIS", gc}, {"TARIH", day}, {"TIPI", tipi},
                         {"CARI_ID", header.value("CARI_ID")}, {"EVRAK_NO", header.value("EVRAK_NO")},
                         {"STOK_ISLE", header.value("STOK_ISLE")}, {"KULLANICI", extra.value("KULLANICI")},
                         {"STOK_ID", stok(db, tr, QString::fromLatin1(l.kod))}, {"DEPO_ID", kDepo}, {"MIKTAR", l.miktar}};
        // FIYAT is set only for codes listed in prices; no call below passes any.
        if (prices.contains(QString::fromLatin1(l.kod)))
            cols.insert("FIYAT", prices.value(QString::fromLatin1(l.kod)));
        insertRow(db, tr, QStringLiteral("FATURA_SATIR"), cols);
    }
    return id;
}

// 1 gives 000001.
QString number(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

} // namespace

void addDemoDocuments(const QString& companyPath)
{
    Database db;
    db.setDatabaseName(companyPath);
    db.open();
    Transaction tr(&db);
    // Every date is an offset from the current day.
    const QDate today = QDate::currentDate();
    const int yilmaz = idOf(&db, &tr, "select id from cari where kodu = :K", QStringLiteral("C001"));
    const int ozturk = idOf(&db, &tr, "select id from cari where kodu = :K", QStringLiteral("C002"));

    // Stock opening a week ago, at the purchase prices: enough that no sale below runs short.
    {
        const QDate day = today.addDays(-7);
        const QString evrak = QStringLiteral("AÇILIŞ");
        const int fis = insertRow(&db, &tr, QStringLiteral("STOK_FIS"),
                                  {{"TIPI", codes::StokFisTipi::StokAcilis}, {"GIRIS_CIKIS", codes::GirisCikis::Giris},
                                   {"TARIH", day}, {"EVRAK_NO", evrak}, {"DEPO_ID", kDepo},
                                   {"ACIKLAMA", QStringLiteral("Açılış sayımı")}});
        // S008 is counted by the KG, hence 12.5.
        const QList<QPair<const char*, double>> counted = {{"S001", 60}, {"S002", 40}, {"S003", 25}, {"S004", 30},
                                                           {"S005", 80}, {"S006", 48}, {"S007", 24}, {"S008", 12.5},
                                                           {"S009", 15}, {"S010", 18}, {"S011", 60}, {"S012", 20}};
        for (const auto& [kod, miktar] : counted) {
            const int id = stok(&db, &tr, QString::fromLatin1(kod));
            // Each opening line is valued at the product's current alis_fiyat.
            const double alis = Query::scalar(&db, &tr, "select alis_fiyat from stok where id = :ID", {{"ID", id}}).toDouble();
            insertRow(&db, &tr, QStringLiteral("STOK_FIS_SATIR"),
                      {{"FIS_ID", fis}, {"GIRIS_CIKIS", codes::GirisCikis::Giris}, {"TARIH", day}, {"CARI_ID", 0},
                       {"DEPO_ID", kDepo}, {"EVRAK_NO", evrak}, {"TIPI", codes::StokFisTipi::StokAcilis},
                       {"STOK_ID", id}, {"MIKTAR", miktar}, {"FIYAT", alis}});
        }
        // The till's float.
        insertRow(&db, &tr, QStringLiteral("KASA_FIS"),
                  {{"TIPI", codes::KasaFisTipi::AcilisGelir}, {"GIRIS_CIKIS", codes::GirisCikis::Gelir}, {"TARIH", day},
                   {"EVRAK_NO", evrak}, {"KASA_ID", kKasa}, {"TUTAR", 2500}, {"ISLEM_SEKLI", QStringLiteral("NAKİT")},
                   {"ACIKLAMA", QStringLiteral("Kasa açılışı")}});
    }

    // A purchase from the wholesaler, on account, with the supplier's own number.
    tradeDocument(&db, &tr, codes::Tipi::AlisFatura, codes::GirisCikis::Giris, today.addDays(-5), QTime(10, 15),
                  {{"CARI_ID", yilmaz}, {"EVRAK_NO", QStringLiteral("YG-2024-0815")}, {"KULLANICI", QStringLiteral("Yönetici")}},
                  {{"S001", 40}, {"S002", 24}, {"S006", 36}, {"S011", 50}});
    // A sale to the farm shop, on account, under the shop's first invoice number.
    tradeDocument(&db, &tr, codes::Tipi::SatisFatura, codes::GirisCikis::Cikis, today.addDays(-3), QTime(15, 40),
                  {{"CARI_ID", ozturk}, {"EVRAK_NO", number(1)}, {"KULLANICI", QStringLiteral("Yönetici")}},
                  {{"S001", 10}, {"S009", 4}, {"S010", 6}});

    // The farm shop pays part of it in cash; the wholesaler is paid from the till.
    insertRow(&db, &tr, QStringLiteral("KASA_FIS"),
              {{"TIPI", codes::KasaFisTipi::CaridenTahsilat}, {"GIRIS_CIKIS", codes::GirisCikis::Gelir},
               {"TARIH", today.addDays(-2)}, {"EVRAK_NO", QStringLiteral("T-0001")}, {"KASA_ID", kKasa}, {"CARI_ID", ozturk},
               {"TUTAR", 1500}, {"ISLEM_SEKLI", QStringLiteral("NAKİT")}, {"ACIKLAMA", QStringLiteral("Fatura 000001 için")}});
    insertRow(&db, &tr, QStringLiteral("KASA_FIS"),
              {{"TIPI", codes::KasaFisTipi::CariyeOdeme}, {"GIRIS_CIKIS", codes::GirisCikis::Gider},
               {"TARIH", today.addDays(-2)}, {"EVRAK_NO", QStringLiteral("O-0001")}, {"KASA_ID", kKasa}, {"CARI_ID", yilmaz},
               {"TUTAR", 2000}, {"ISLEM_SEKLI", QStringLiteral("NAKİT")}, {"ACIKLAMA", QStringLiteral("YG-2024-0815 için")}});
    // And a debit note for the delivery.
    insertRow(&db, &tr, QStringLiteral("CARI_FIS"),
              {{"TIPI", codes::CariFisTipi::BorcDekontu}, {"BORC_ALACAK", codes::BorcAlacak::Borc}, {"TARIH", today.addDays(-1)},
               {"EVRAK_NO", QStringLiteral("D-0001")}, {"CARI_ID", ozturk}, {"TUTAR", 150},
               {"ACIKLAMA", QStringLiteral("Nakliye")}});

    // A day at the counter: cash, card, on account and split payments at the shelf prices.
    struct Sale {
        QTime time;
        QList<Line> lines;
        int odeme; // 1 cash, 2 card, 3 on account, 0: half cash, rest card
    };
    // Ten sales in time order. The 10:20 sale takes the split-payment branch, and the Veresiye
    // sale goes on account.
    const QList<Sale> day = {
        {QTime(8, 42, 10), {{"S005", 4}, {"S006", 2}}, codes::OdemeTipi::Nakit},
        {QTime(9, 5, 31), {{"S002", 1}, {"S001", 2}}, codes::OdemeTipi::KrediKarti},
        {QTime(9, 48, 2), {{"S008", 0.65}, {"S012", 1.2}, {"S005", 2}}, codes::OdemeTipi::Nakit},
        {QTime(10, 20, 45), {{"S011", 3}, {"S010", 1}}, 0},
        {QTime(11, 3, 19), {{"S007", 1}, {"S006", 1}}, codes::OdemeTipi::Nakit},
        {QTime(12, 15, 0), {{"S005", 6}}, codes::OdemeTipi::Nakit},
        {QTime(13, 37, 56), {{"S009", 1}, {"S003", 2}, {"S004", 1}}, codes::OdemeTipi::KrediKarti},
        {QTime(15, 2, 8), {{"S001", 1}, {"S002", 1}, {"S006", 2}}, codes::OdemeTipi::Veresiye},
        {QTime(16, 44, 30), {{"S012", 2.35}, {"S008", 0.4}}, codes::OdemeTipi::Nakit},
        {QTime(18, 10, 12), {{"S005", 3}, {"S007", 2}}, codes::OdemeTipi::Nakit},
    };
    int fisNo = 0;
    for (const Sale& s : day) {
        // Receipt numbers run from 000001, one per sale. The counter update below stores the last
        // one.
        const QString no = number(++fisNo);
        const int id = tradeDocument(&db, &tr, codes::Tipi::HizliSatis, codes::GirisCikis::Cikis, today, s.time,
                                     {{"CARI_ID", kPerakende}, {"ISLEM_YERI", codes::IslemYeri::HizliSatis},
                                      {"FIS_NO", no}, {"KULLANICI", QStringLiteral("Yönetici")}},
                                     s.lines);
        // Read only after the lines exist, since the database computes genel_toplam from them.
        const double total = Query::scalar(&db, &tr, "select genel_toplam from fatura where id = :ID", {{"ID", id}}).toDouble();
        QList<QPair<int, double>> parts;
        if (s.odeme == 0) {
            // The cash half is rounded down to whole units and the card takes the rest, so the
            // parts add up to the total: 87.40 gives 43 cash and 44.40 card.
            const double cash = std::floor(total / 2);
            parts = {{codes::OdemeTipi::Nakit, cash}, {codes::OdemeTipi::KrediKarti, total - cash}};
        } else {
            parts = {{s.odeme, total}};
        }
        // One KAPALI_FATURA row per part. A payment on account gets a null KASA_ID, and the others
        // get the till.
        for (const auto& [tipi, tutar] : parts)
            insertRow(&db, &tr, QStringLiteral("KAPALI_FATURA"),
                      {{"FATURA_ID", id}, {"TIPI", tipi}, {"CARI_ID", kPerakende},
                       {"KASA_ID", tipi == codes::OdemeTipi::Veresiye ? QVariant() : QVariant(kKasa)},
                       {"KULLANICI", QStringLiteral("Yönetici")}, {"FIS_NO", no}, {"TARIH", today}, {"SAAT", s.time},
                       {"GIRIS_CIKIS", codes::GirisCikis::Cikis}, {"TUTAR", tutar}, {"TUTAR_GELIR", tutar}});
    }
    // The counters stand at the numbers used, so the next document takes the one after.
    Query::execute(&db, &tr, "update tanimlar set fatura_no = :F, hizli_satis_no = :H",
                   {{"F", number(1)}, {"H", number(fisNo)}});
    // This single commit covers every document written above.
    tr.commit();
    db.close();
}

} // namespace store
