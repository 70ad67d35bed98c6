// The company database's own rules, driven the way the windows drive them: documents are
// written (header, then lines in two steps), committed, and the database's amounts and
// ledger rows are read back.
#include "rules_support.h"

#include "data/script.h"

#include <QtTest>

using namespace rules;
using data::DbError;

namespace {

// The six document families the cases cover. writeDocument, ledgersOf, headerTable and lineTable
// each switch over all of them, so a new enumerator needs a branch in each.
enum class Belge { StokFis, CariFis, KasaFis, Irsaliye, Fatura, Siparis };

// One payment row of a quick sale, written into KAPALI_FATURA by writeDocument.
struct Odeme {
    int tipi;  // 1 cash, 2 card, 3 on account
    int kasa;  // 0: none
    // In a split sale the amounts add up to the sale's total: 10 + 20 + 5.40 = 35.40.
    double tutar;
};

// One row of everyDocumentKind: the document to write, plus the ledger rows, line amounts and
// header totals it must produce. Expected lists are sorted before comparison, so their order in
// the table does not matter, and each list's size must equal the number of ledger rows the write
// adds.
struct Case {
    const char* name;
    Belge belge;
    // The document's kind, written to TIPI on the header and on each line.
    int tipi;
    int gc;  // 0: not written
    // expected
    const char* satir;   // trade line: TUTAR SATIR_TUTAR MATRAH KDV_TUTARI KDVLI_MATRAH; stock receipt line: TUTAR
    const char* toplam;  // trade header: TOPLAM ISKONTO_TOPLAM MATRAH KDV_TOPLAM GENEL_TOPLAM
    // The expected ledger rows, in the text form the row helpers return, such as "D1 C 3 30.51" or
    // "K2 GE 36".
    QStringList stok, cari, kasa;
    // options of invoices and quick sales
    QList<Odeme> odemeler = {};
    bool kapali = false;       // closed invoice paid into cash box 2
    // Written as the text True or False on non-quick invoices only; quick sales leave both flags
    // to the database.
    bool stokIsle = true;
    bool cariIsle = true;
};

// Every document is dated kGun, and everyDocumentKind passes this date to ledgersOf along with the
// kind.
const QDate kGun(2024, 3, 1);

// Purchase amounts: 3 × 10 = 30 net, 18 % VAT on 30 is 5.4, so 35.4 in all.
const char* kAlis = "30 30 30 5.4 35.4";      // 3 × 10, VAT excluded, 18 %
// The header has no discount, so ISKONTO_TOPLAM is 0 and TOPLAM equals the net 30.
const char* kAlisT = "30 0 30 5.4 35.4";
// Sale amounts with VAT included: 3 × 12 = 36 gross, and 36 / 1.18 = 30.508 rounds to 30.51 net.
// VAT is the rest, 36 − 30.51 = 5.49, while the line's TUTAR keeps the gross 36.
const char* kSatis = "36 30.51 30.51 5.49 36";  // 3 × 12, VAT included
const char* kSatisT = "30.51 0 30.51 5.49 36";
// Quick-sale amounts: 3 × 11.80 = 35.4 gross, and 35.4 / 1.18 gives 30 net and 5.4 VAT.
const char* kHizli = "35.4 30 30 5.4 35.4";     // 3 × 11.80, VAT included
const char* kHizliT = "30 0 30 5.4 35.4";

// A function-local static built once. The index stored by everyDocumentKind_data therefore names
// the same case in everyDocumentKind, and rollbackLeavesNothing walks the same list.
const std::vector<Case>& cases()
{
    // In this table a closed invoice expects two equal account rows, one A and one B, plus its
    // cash row. A quick sale on account (payment kind 3) expects only the B row. Setting stokIsle
    // or cariIsle to false empties the stock or account list.
    static const std::vector<Case> c = {
        // stock receipts: 3 × 10 of P1 in warehouse 1; kind 3 goes out, kind 4 comes in
        {"stok 1 giriş", Belge::StokFis, 1, 1, "30", "", {"D1 G 3 30"}, {}, {}},
        {"stok 2 çıkış", Belge::StokFis, 2, 2, "30", "", {"D1 C 3 30"}, {}, {}},
        {"stok 3 sayım fazlası", Belge::StokFis, 3, 2, "30", "", {"D1 C 3 30"}, {}, {}},
        {"stok 4 sayım eksiği", Belge::StokFis, 4, 1, "30", "", {"D1 G 3 30"}, {}, {}},
        {"stok 5 fire", Belge::StokFis, 5, 2, "30", "", {"D1 C 3 30"}, {}, {}},
        {"stok 6 sarf", Belge::StokFis, 6, 2, "30", "", {"D1 C 3 30"}, {}, {}},
        {"stok 7 üretimden giriş", Belge::StokFis, 7, 1, "30", "", {"D1 G 3 30"}, {}, {}},
        {"stok 8 açılış", Belge::StokFis, 8, 1, "30", "", {"D1 G 3 30"}, {}, {}},
        {"stok 9 devir", Belge::StokFis, 9, 1, "30", "", {"D1 G 3 30"}, {}, {}},
        {"stok 10 depo transfer", Belge::StokFis, 10, 0, "0", "", {"D1 C 3 0", "D2 G 3 0"}, {}, {}},
        // account receipts of 100 on account 2 (the transfer credits account 3)
        {"cari 1 borç dekontu", Belge::CariFis, 1, 0, "", "", {}, {"C2 B 100"}, {}},
        {"cari 2 alacak dekontu", Belge::CariFis, 2, 0, "", "", {}, {"C2 A 100"}, {}},
        {"cari 3 tahsilat", Belge::CariFis, 3, 0, "", "", {}, {"C2 A 100"}, {}},
        {"cari 4 ödeme", Belge::CariFis, 4, 0, "", "", {}, {"C2 B 100"}, {}},
        {"cari 5 açılış borç", Belge::CariFis, 5, 0, "", "", {}, {"C2 B 100"}, {}},
        {"cari 6 açılış alacak", Belge::CariFis, 6, 0, "", "", {}, {"C2 A 100"}, {}},
        {"cari 7 devir borç", Belge::CariFis, 7, 0, "", "", {}, {"C2 B 100"}, {}},
        {"cari 8 devir alacak", Belge::CariFis, 8, 0, "", "", {}, {"C2 A 100"}, {}},
        {"cari 9 virman", Belge::CariFis, 9, 0, "", "", {}, {"C2 B 100", "C3 A 100"}, {}},
        // cash receipts of 100 in box 1; kinds 90 and 91 with account 2
        {"kasa 90 cariden tahsilat", Belge::KasaFis, 90, 1, "", "", {}, {"C2 A 100"}, {"K1 GE 100"}},
        {"kasa 91 cariye ödeme", Belge::KasaFis, 91, 2, "", "", {}, {"C2 B 100"}, {"K1 GI 100"}},
        {"kasa 92 diğer tahsilat", Belge::KasaFis, 92, 1, "", "", {}, {}, {"K1 GE 100"}},
        {"kasa 93 diğer ödeme", Belge::KasaFis, 93, 2, "", "", {}, {}, {"K1 GI 100"}},
        {"kasa 94 devir gelir", Belge::KasaFis, 94, 1, "", "", {}, {}, {"K1 GE 100"}},
        {"kasa 95 devir gider", Belge::KasaFis, 95, 2, "", "", {}, {}, {"K1 GI 100"}},
        {"kasa 96 açılış gelir", Belge::KasaFis, 96, 1, "", "", {}, {}, {"K1 GE 100"}},
        {"kasa 97 açılış gider", Belge::KasaFis, 97, 2, "", "", {}, {}, {"K1 GI 100"}},
        {"kasa 98 virman", Belge::KasaFis, 98, 0, "", "", {}, {}, {"K1 GE 100", "K2 GI 100"}},
        // dispatch notes: 3 of P1, no prices
        {"irsaliye 50 alış", Belge::Irsaliye, 50, 1, "", "", {"D1 G 3 0"}, {}, {}},
        {"irsaliye 51 alış iade", Belge::Irsaliye, 51, 2, "", "", {"D1 C 3 0"}, {}, {}},
        {"irsaliye 52 toptan satış", Belge::Irsaliye, 52, 2, "", "", {"D1 C 3 0"}, {}, {}},
        {"irsaliye 53 toptan satış iade", Belge::Irsaliye, 53, 1, "", "", {"D1 G 3 0"}, {}, {}},
        {"irsaliye 54 satış", Belge::Irsaliye, 54, 2, "", "", {"D1 C 3 0"}, {}, {}},
        {"irsaliye 55 satış iade", Belge::Irsaliye, 55, 1, "", "", {"D1 G 3 0"}, {}, {}},
        // invoices: 3 of P1 at the product's price for the kind, account 2
        {"fatura 70 alış", Belge::Fatura, 70, 1, kAlis, kAlisT, {"D1 G 3 30"}, {"C2 A 35.4"}, {}},
        {"fatura 71 alış iade", Belge::Fatura, 71, 2, kAlis, kAlisT, {"D1 C 3 30"}, {"C2 B 35.4"}, {}},
        {"fatura 72 toptan satış", Belge::Fatura, 72, 2, kSatis, kSatisT, {"D1 C 3 30.51"}, {"C2 B 36"}, {}},
        {"fatura 73 toptan satış iade", Belge::Fatura, 73, 1, kSatis, kSatisT, {"D1 G 3 30.51"}, {"C2 A 36"}, {}},
        {"fatura 74 satış", Belge::Fatura, 74, 2, kSatis, kSatisT, {"D1 C 3 30.51"}, {"C2 B 36"}, {}},
        {"fatura 75 satış iade", Belge::Fatura, 75, 1, kSatis, kSatisT, {"D1 G 3 30.51"}, {"C2 A 36"}, {}},
        {"fatura 74 kapalı", Belge::Fatura, 74, 2, kSatis, kSatisT, {"D1 C 3 30.51"}, {"C2 A 36", "C2 B 36"}, {"K2 GE 36"},
         {}, true},
        {"fatura 70 kapalı", Belge::Fatura, 70, 1, kAlis, kAlisT, {"D1 G 3 30"}, {"C2 A 35.4", "C2 B 35.4"}, {"K2 GI 35.4"},
         {}, true},
        {"fatura 74 stoklara işlenmez", Belge::Fatura, 74, 2, kSatis, kSatisT, {}, {"C2 B 36"}, {}, {}, false, false},
        {"fatura 74 carilere işlenmez", Belge::Fatura, 74, 2, kSatis, kSatisT, {"D1 C 3 30.51"}, {}, {}, {}, false, true, false},
        // quick sales: 3 of P1 at 11.80 on the walk-in account 1, by payment
        {"hızlı satış nakit", Belge::Fatura, 80, 2, kHizli, kHizliT, {"D1 C 3 30"}, {"C1 A 35.4", "C1 B 35.4"}, {"K1 GE 35.4"},
         {{1, 1, 35.40}}},
        {"hızlı satış kart", Belge::Fatura, 80, 2, kHizli, kHizliT, {"D1 C 3 30"}, {"C1 A 35.4", "C1 B 35.4"}, {"K2 GE 35.4"},
         {{2, 2, 35.40}}},
        {"hızlı satış veresiye", Belge::Fatura, 80, 2, kHizli, kHizliT, {"D1 C 3 30"}, {"C1 B 35.4"}, {}, {{3, 0, 35.40}}},
        {"hızlı satış parçalı", Belge::Fatura, 80, 2, kHizli, kHizliT, {"D1 C 3 30"}, {"C1 A 10", "C1 A 20", "C1 B 35.4"},
         {"K1 GE 10", "K2 GE 20"}, {{1, 1, 10}, {2, 2, 20}, {3, 0, 5.40}}},
        // a cash payment written without a box lands in the settings' cash box
        {"hızlı satış kasasız nakit", Belge::Fatura, 80, 2, kHizli, kHizliT, {"D1 C 3 30"}, {"C1 A 35.4", "C1 B 35.4"},
         {"K1 GE 35.4"}, {{1, 0, 35.40}}},
        {"hızlı satış iade nakit", Belge::Fatura, 81, 1, kHizli, kHizliT, {"D1 G 3 30"}, {"C1 A 35.4", "C1 B 35.4"},
         {"K1 GI 35.4"}, {{1, 1, 35.40}}},
        // orders move nothing
        {"sipariş 100 alınan", Belge::Siparis, 100, 2, kSatis, kSatisT, {}, {}, {}},
        {"sipariş 101 verilen", Belge::Siparis, 101, 1, kAlis, kAlisT, {}, {}, {}},
    };
    return c;
}

int cariFisSide(int tipi)
{
    // Account-receipt kinds 1, 4, 5 and 7 get side 1, and every other kind gets side 2. The cases
    // expect B rows for side 1 and A rows for side 2. Kind 9 never reaches here, because
    // writeDocument writes NULL for it.
    return QList<int>{1, 4, 5, 7}.contains(tipi) ? 1 : 2;
}

QVariant orNull(int v)
{
    // Zero becomes a NULL QVariant, so a header column gets NULL where the case has no value.
    // Lines written with the plain int get 0 instead.
    return v ? QVariant(v) : QVariant();
}

// Writes the standard document of a case as its window would and returns the header key.
int writeDocument(Database* db, Transaction* tr, const Case& c)
{
    // The document number is E- followed by the kind, for example E-70. Quick sales write none and
    // carry FIS_NO instead.
    const QString evrak = QStringLiteral("E-%1").arg(c.tipi);
    switch (c.belge) {
    case Belge::StokFis: {
        // Kind 10 moves stock between warehouses. It names warehouse 2 as the target and writes no
        // price, so both of its rows carry amount 0.
        const bool transfer = c.tipi == 10;
        const int cari = c.tipi == 1 ? int(kAlici) : 0;  // most receipts have no account
        // The header gets NULL for a missing direction or account through orNull, while the line
        // below copies the same fields as plain integers.
        const int id = insert(db, tr, "STOK_FIS",
                              {{"TIPI", c.tipi}, {"GIRIS_CIKIS", orNull(c.gc)}, {"TARIH", kGun}, {"EVRAK_NO", evrak},
                               {"CARI_ID", orNull(cari)}, {"DEPO_ID", 1},
                               {"TRANSFER_DEPO_ID", transfer ? QVariant(int(kDepo2)) : QVariant()}});
        // the lines copy the header's integers, 0 where it has none
        const int line = insert(db, tr, "STOK_FIS_SATIR",
                                {{"FIS_ID", id}, {"GIRIS_CIKIS", c.gc}, {"TARIH", kGun}, {"CARI_ID", cari}, {"DEPO_ID", 1},
                                 {"EVRAK_NO", evrak}, {"TIPI", c.tipi},
                                 {"TRANSFER_DEPO_ID", transfer ? QVariant(int(kDepo2)) : QVariant()}});
        // This second write gives the line its product, quantity 3 and price 10, so TUTAR becomes
        // 3 × 10 = 30, as the case's satir expects.
        update(db, tr, "STOK_FIS_SATIR", line,
               {{"STOK_ID", int(kP1)}, {"MIKTAR", 3}, {"FIYAT", transfer ? QVariant() : QVariant(10.0)}});
        return id;
    }
    case Belge::CariFis:
        // An account receipt has no lines; the header alone carries the amount 100. For kind 9 the
        // side is NULL and VIRMAN_CARI_ID names the second account.
        return insert(db, tr, "CARI_FIS",
                      {{"TIPI", c.tipi}, {"BORC_ALACAK", c.tipi == 9 ? QVariant() : QVariant(cariFisSide(c.tipi))},
                       {"TARIH", kGun}, {"EVRAK_NO", evrak}, {"CARI_ID", int(kAlici)},
                       {"VIRMAN_CARI_ID", c.tipi == 9 ? QVariant(int(kSatici)) : QVariant()}, {"TUTAR", 100}});
    case Belge::KasaFis:
        // Only kinds 90 and 91 name an account, so only they expect an account row. Kind 98 names
        // box 2 as the other side of its transfer.
        return insert(db, tr, "KASA_FIS",
                      {{"TIPI", c.tipi}, {"GIRIS_CIKIS", orNull(c.gc)}, {"TARIH", kGun}, {"EVRAK_NO", evrak}, {"KASA_ID", 1},
                       {"VIRMAN_KASA_ID", c.tipi == 98 ? QVariant(int(kKasa2)) : QVariant()},
                       {"CARI_ID", c.tipi == 90 || c.tipi == 91 ? QVariant(int(kAlici)) : QVariant()}, {"TUTAR", 100},
                       {"ISLEM_SEKLI", QStringLiteral("NAKİT")}});
    case Belge::Irsaliye: {
        // Dispatch notes get no price, which is why their stock rows show amount 0.
        const int id = insert(db, tr, "IRSALIYE",
                              {{"TIPI", c.tipi}, {"GIRIS_CIKIS", c.gc}, {"TARIH", kGun}, {"EVRAK_NO", evrak}, {"CARI_ID", int(kAlici)}});
        const int line = insert(db, tr, "IRSALIYE_SATIR",
                                {{"IRSALIYE_ID", id}, {"GIRIS_CIKIS", c.gc}, {"TARIH", kGun}, {"CARI_ID", int(kAlici)},
                                 {"EVRAK_NO", evrak}, {"TIPI", c.tipi}});
        update(db, tr, "IRSALIYE_SATIR", line, {{"STOK_ID", int(kP1)}, {"MIKTAR", 3}, {"DEPO_ID", 1}});
        return id;
    }
    case Belge::Fatura: {
        // Kinds 80 and 81 are the quick sale and its return. They post to account 1 and write no
        // EVRAK_NO.
        const bool hizli = c.tipi >= 80;
        const int cari = hizli ? 1 : int(kAlici);
        const QString stokIsle = c.stokIsle ? QStringLiteral("True") : QStringLiteral("False");
        QVariantMap h{{"TIPI", c.tipi}, {"GIRIS_CIKIS", c.gc}, {"TARIH", kGun}, {"SAAT", QTime(10, 30)},
                      {"EVRAK_NO", hizli ? QVariant() : QVariant(evrak)}, {"CARI_ID", cari},
                      {"STOK_ISLE", stokIsle}, {"CARI_ISLE", c.cariIsle ? "True" : "False"}};
        if (hizli) {
            // the quick sale leaves the flags to the database
            h.remove("STOK_ISLE");
            h.remove("CARI_ISLE");
            // The quick sale also writes ISLEM_YERI 2 and the receipt number 000042, which its
            // payment rows repeat.
            h.insert("ISLEM_YERI", 2);
            h.insert("FIS_NO", "000042");
        }
        if (c.kapali) {
            // A closed invoice is marked on the header and paid into box 2; no payment rows are
            // written for it.
            h.insert("KAPALI_FATURA", "True");
            h.insert("KASA_ID", int(kKasa2));
        }
        const int id = insert(db, tr, "FATURA", h);
        // The header's stored STOK_ISLE is read back so the line copies what the database kept.
        // That includes the default it filled in when a quick sale left the flag out.
        const QString flag = row(db, tr, "FATURA", id).value("STOK_ISLE").toString();
        // The line is created with the header copies only. Product, quantity and warehouse come in
        // the second write, and for non-quick kinds the database fills in price and VAT.
        const int line = insert(db, tr, "FATURA_SATIR",
                                {{"FATURA_ID", id}, {"GIRIS_CIKIS", c.gc}, {"TARIH", kGun}, {"CARI_ID", cari},
                                 {"TIPI", c.tipi}, {"STOK_ISLE", flag}});
        QVariantMap l{{"STOK_ID", int(kP1)}, {"MIKTAR", 3}, {"DEPO_ID", 1}};
        if (hizli)
            l.insert("FIYAT", 11.80);  // the quick sale writes the chosen price itself
        update(db, tr, "FATURA_SATIR", line, l);
        // Each payment becomes a KAPALI_FATURA row. The amount also goes to TUTAR_GELIR when goods
        // go out (GIRIS_CIKIS 2) and to TUTAR_GIDER otherwise, matching the GE and GI cash rows
        // the cases expect.
        for (const Odeme& o : c.odemeler)
            insert(db, tr, "KAPALI_FATURA",
                   {{"FATURA_ID", id}, {"TIPI", o.tipi}, {"CARI_ID", cari}, {"KASA_ID", orNull(o.kasa)}, {"TARIH", kGun},
                    {"SAAT", QTime(10, 30)}, {"GIRIS_CIKIS", c.gc}, {"TUTAR", o.tutar},
                    {c.gc == 2 ? "TUTAR_GELIR" : "TUTAR_GIDER", o.tutar}, {"FIS_NO", "000042"}});
        return id;
    }
    case Belge::Siparis: {
        // Orders carry a delivery date on the line, and they post no stock, account or cash rows.
        const int id = insert(db, tr, "SIPARIS",
                              {{"TIPI", c.tipi}, {"GIRIS_CIKIS", c.gc}, {"TARIH", kGun}, {"EVRAK_NO", evrak}, {"CARI_ID", int(kAlici)}});
        const int line = insert(db, tr, "SIPARIS_SATIR",
                                {{"SIPARIS_ID", id}, {"GIRIS_CIKIS", c.gc}, {"TARIH", kGun}, {"CARI_ID", int(kAlici)},
                                 {"EVRAK_NO", evrak}, {"TIPI", c.tipi}, {"TESLIM_TARIHI", kGun}});
        update(db, tr, "SIPARIS_SATIR", line, {{"STOK_ID", int(kP1)}, {"MIKTAR", 3}, {"DEPO_ID", 1}});
        return id;
    }
    }
    // Reached only for a value outside Belge's enumerators.
    return 0;
}

// The ledger rows as text, one list per ledger; a ledger the document does not post to keeps an
// empty list.
struct Ledgers {
    QStringList stok, cari, kasa;
};

// The ledger rows that name the document as their origin.
Ledgers ledgersOf(Database* db, Transaction* tr, Belge b, int id, int tipi = 0, const QDate& gun = {})
{
    // Every filter below binds the document key as :ID.
    const QVariantMap p{{"ID", id}};
    Ledgers l;
    // Each family finds its rows by its own reference column and islem_yeri value. An invoice's
    // stock rows use fatura_ref with islem_yeri 3, while its account and cash rows use fatura_id
    // with islem_yeri 2.
    switch (b) {
    case Belge::StokFis:
        l.stok = stockRows(db, tr, "stok_ref = :ID and islem_yeri = 1", p, tipi, gun);
        break;
    case Belge::CariFis:
        l.cari = accountRows(db, tr, "cari_fis_id = :ID and islem_yeri = 1", p, tipi, gun);
        break;
    case Belge::KasaFis:
        // A cash receipt's account rows carry islem_yeri 3, and its cash rows are found by the key
        // alone.
        l.cari = accountRows(db, tr, "kasa_fis_id = :ID and islem_yeri = 3", p, tipi, gun);
        l.kasa = cashRows(db, tr, "kasa_fis_id = :ID", p, tipi, gun);
        break;
    case Belge::Irsaliye:
        l.stok = stockRows(db, tr, "irsaliye_ref = :ID and islem_yeri = 2", p, tipi, gun);
        break;
    case Belge::Fatura:
        l.stok = stockRows(db, tr, "fatura_ref = :ID and islem_yeri = 3", p, tipi, gun);
        l.cari = accountRows(db, tr, "fatura_id = :ID and islem_yeri = 2", p, tipi, gun);
        l.kasa = cashRows(db, tr, "fatura_id = :ID and islem_yeri = 2", p, tipi, gun);
        break;
    case Belge::Siparis:
        // Orders post nothing, so all three lists stay empty.
        break;
    }
    return l;
}

struct Counts {
    int stok, cari, kasa;
};

// Whole-table counts. Comparing them before and after reveals rows written under any reference,
// including ones ledgersOf would not find.
Counts ledgerCounts(Database* db, Transaction* tr)
{
    return {count(db, tr, "select count(*) from stok_hareket"), count(db, tr, "select count(*) from cari_hareket"),
            count(db, tr, "select count(*) from kasa_hareket")};
}

// Maps a family to its header table, which is used to delete the header and to read its totals.
QString headerTable(Belge b)
{
    switch (b) {
    case Belge::StokFis: return "STOK_FIS";
    case Belge::CariFis: return "CARI_FIS";
    case Belge::KasaFis: return "KASA_FIS";
    case Belge::Irsaliye: return "IRSALIYE";
    case Belge::Fatura: return "FATURA";
    case Belge::Siparis: return "SIPARIS";
    }
    return {};
}

// Returns the line table with "where" and its key column, so the caller only appends " = :I".
// Account and cash receipts have no lines and get an empty string, which skips that check.
QString lineTable(Belge b)
{
    switch (b) {
    case Belge::StokFis: return "STOK_FIS_SATIR where fis_id";
    case Belge::Irsaliye: return "IRSALIYE_SATIR where irsaliye_id";
    case Belge::Fatura: return "FATURA_SATIR where fatura_id";
    case Belge::Siparis: return "SIPARIS_SATIR where siparis_id";
    default: return {};
    }
}

double balance(Database* db, Transaction* tr, int stok)
{
    // The net stock of a product over every movement; coalesce turns an empty sum into 0. Callers
    // take it before acting and compare differences, because earlier slots leave committed stock
    // in the shared database.
    return Query::scalar(db, tr, "select coalesce(sum(giris - cikis), 0) from stok_hareket where stok_id = :S", {{"S", stok}})
        .toDouble();
}

} // namespace

class TstRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyDocumentKind_data();
    void everyDocumentKind();
    void movementsFollowEdits();
    void receiptsFollowEdits();
    void rollbackLeavesNothing();
    void dispatchNoteInvoicedAndReleased();
    void orderDeliveredByDispatchThenInvoice();
    void lineDefaults_data();
    void lineDefaults();
    void headerDefaultsWhenNullIsWritten();
    void refusesCorruptWrites_data();
    void refusesCorruptWrites();
    void acceptsZeroCopiesOnStockReceiptLines();
    void heldSaleDeletedWithItsLines();
    void recursionGuardSurvivesErrors();

private:
    // One scratch company serves every slot except recursionGuardSurvivesErrors. Documents
    // committed by one slot remain for the next, so slots check differences and rows filtered by
    // their own keys.
    std::unique_ptr<testsupport::ScratchDb> m_s;
    Database* db() const { return m_s->db.get(); }
};

void TstRules::initTestCase()
{
    // Runs once before the first slot, so every slot shares what addFixture puts in the database.
    m_s = testsupport::ScratchDb::company();
    addFixture(db());
}

void TstRules::everyDocumentKind_data()
{
    QTest::addColumn<int>("i");
    // The row holds an index rather than the Case, so Case needs no metatype; the row is named
    // after the case.
    for (int i = 0; i < int(cases().size()); ++i)
        QTest::newRow(cases()[size_t(i)].name) << i;
}

// Each kind of document once: line amounts, header totals and exactly the ledger rows it
// should produce; then deleting the header takes its lines and every derived row with it.
void TstRules::everyDocumentKind()
{
    QFETCH(int, i);
    const Case& c = cases()[size_t(i)];
    Transaction tr(db());
    // Counted before writing, so the differences below isolate this document's rows.
    const Counts before = ledgerCounts(db(), &tr);
    const int id = writeDocument(db(), &tr, c);
    // Committed before anything is read back, as a window saves its document.
    tr.commit();

    const Ledgers got = ledgersOf(db(), &tr, c.belge, id, c.tipi, kGun);
    QCOMPARE(got.stok, sortedList(c.stok));
    QCOMPARE(got.cari, sortedList(c.cari));
    QCOMPARE(got.kasa, sortedList(c.kasa));
    const Counts after = ledgerCounts(db(), &tr);
    // Each difference must equal the expected list's size, so a stray row under any other
    // reference also fails the case.
    QCOMPARE(after.stok - before.stok, int(c.stok.size()));
    QCOMPARE(after.cari - before.cari, int(c.cari.size()));
    QCOMPARE(after.kasa - before.kasa, int(c.kasa.size()));

    if (c.belge == Belge::Fatura || c.belge == Belge::Siparis) {
        const QString lt = c.belge == Belge::Fatura ? "FATURA_SATIR" : "SIPARIS_SATIR";
        const QString key = c.belge == Belge::Fatura ? "FATURA_ID" : "SIPARIS_ID";
        // writeDocument gives orders and invoices exactly one line, so this single id is that
        // line.
        const int line = Query::scalar(db(), &tr, QString("select id from %1 where %2 = :I").arg(lt, key), {{"I", id}}).toInt();
        QCOMPARE(values(row(db(), &tr, lt, line), {"TUTAR", "SATIR_TUTAR", "MATRAH", "KDV_TUTARI", "KDVLI_MATRAH"}),
                 QString(c.satir));
        QCOMPARE(values(row(db(), &tr, headerTable(c.belge), id), {"TOPLAM", "ISKONTO_TOPLAM", "MATRAH", "KDV_TOPLAM", "GENEL_TOPLAM"}),
                 QString(c.toplam));
    } else if (c.belge == Belge::StokFis) {
        // For a stock receipt only the line's TUTAR is checked: 30 from 3 × 10, or 0 for the
        // unpriced transfer.
        QCOMPARE(num(Query::scalar(db(), &tr, "select tutar from stok_fis_satir where fis_id = :I", {{"I", id}})), QString(c.satir));
    }
    if (c.belge == Belge::Siparis) {
        // A new order line waits for its full quantity: 3 waiting, 0 delivered, and both status
        // columns at 1.
        Query q(db(), &tr, "select bekleyen_miktar, teslim_miktari, statu, statu_siparis from siparis_satir where siparis_id = :I");
        q.setParam("I", id);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 3.0);
        QCOMPARE(q.value(1).toDouble(), 0.0);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), 1);
    }

    // Only the header is deleted; the database must remove the lines, payment rows and every
    // ledger row along with it.
    Query::execute(db(), &tr, QString("delete from %1 where id = :I").arg(headerTable(c.belge)), {{"I", id}});
    tr.commit();
    const Ledgers gone = ledgersOf(db(), &tr, c.belge, id);
    // After the delete all three lists must be empty, and the table counts must be back where they
    // started.
    QVERIFY(gone.stok.isEmpty() && gone.cari.isEmpty() && gone.kasa.isEmpty());
    const Counts end = ledgerCounts(db(), &tr);
    QCOMPARE(end.stok, before.stok);
    QCOMPARE(end.cari, before.cari);
    QCOMPARE(end.kasa, before.kasa);
    // Skipped for account and cash receipts, which have no line table.
    if (!lineTable(c.belge).isEmpty())
        QCOMPARE(count(db(), &tr, QString("select count(*) from %1 = :I").arg(lineTable(c.belge)), {{"I", id}}), 0);
    if (c.belge == Belge::Fatura)
        QCOMPARE(count(db(), &tr, "select count(*) from kapali_fatura where fatura_id = :I", {{"I", id}}), 0);
    tr.commit();
}

// An invoice edited after it was saved: every ledger row follows the change.
void TstRules::movementsFollowEdits()
{
    Transaction tr(db());
    // The header is written without flags, so the database defaults apply.
    const int f = insert(db(), &tr, "FATURA",
                         {{"TIPI", 74}, {"GIRIS_CIKIS", 2}, {"TARIH", kGun}, {"CARI_ID", int(kAlici)}, {"EVRAK_NO", "D-1"}});
    // Each line follows the editor's two writes: first the keys and header copies, then product,
    // quantity and warehouse.
    auto addLine = [&](int stok, double miktar) {
        const int l = insert(db(), &tr, "FATURA_SATIR", {{"FATURA_ID", f}, {"GIRIS_CIKIS", 2}, {"TIPI", 74}, {"TARIH", kGun}});
        update(db(), &tr, "FATURA_SATIR", l, {{"STOK_ID", stok}, {"MIKTAR", miktar}, {"DEPO_ID", 1}});
        return l;
    };
    const int l1 = addLine(kP1, 3);  // 3 × 12 incl. 18 %: 36 → 30.51
    const int l2 = addLine(kP2, 1);  // 1 × 30 excl. 8 %: 30 → 32.40
    tr.commit();
    // The key of the first line's stock row, kept to show that later edits update that row in
    // place rather than replacing it.
    const int stockRowKey = Query::scalar(db(), &tr, "select id from stok_hareket where fatura_id = :L", {{"L", l1}}).toInt();

    const QDate yeni(2024, 4, 15);
    // One edit, with the stock and account rows expected after it. Edits accumulate, so each step
    // starts from the state the previous one left.
    struct Step {
        const char* what;
        std::function<void()> change;
        QStringList stok, cari;
    };
    // Account totals, step by step: 36 + 32.40 = 68.4 at the start. With 5 of P1 it is 60 + 32.40
    // = 92.4, and at price 40 it is 60 + 43.20 = 103.2. A 10 % discount on 60 leaves 54 + 43.20 =
    // 97.2, and without the second line only 54 remains.
    const QList<Step> steps = {
        {"start", [] {}, {"D1 C 1 30", "D1 C 3 30.51"}, {"C2 B 68.4"}},
        {"quantity", [&] { update(db(), &tr, "FATURA_SATIR", l1, {{"MIKTAR", 5}}); },  // 60 → 50.85
         {"D1 C 1 30", "D1 C 5 50.85"}, {"C2 B 92.4"}},
        {"price", [&] { update(db(), &tr, "FATURA_SATIR", l2, {{"FIYAT", 40}}); },  // 40 → 43.20
         {"D1 C 1 40", "D1 C 5 50.85"}, {"C2 B 103.2"}},
        {"line discount", [&] { update(db(), &tr, "FATURA_SATIR", l1, {{"ISKONTO_ORANI", 10}}); },  // 54 → 45.76
         {"D1 C 1 40", "D1 C 5 45.76"}, {"C2 B 97.2"}},
        {"warehouse", [&] { update(db(), &tr, "FATURA_SATIR", l2, {{"DEPO_ID", int(kDepo2)}}); },
         {"D1 C 5 45.76", "D2 C 1 40"}, {"C2 B 97.2"}},
        {"date and account",
         [&] { update(db(), &tr, "FATURA", f, {{"TARIH", yeni}, {"CARI_ID", int(kSatici)}}); },
         {"D1 C 5 45.76", "D2 C 1 40"}, {"C3 B 97.2"}},
        {"not posted to stock", [&] { update(db(), &tr, "FATURA_SATIR", l2, {{"STOK_ISLE", "False"}}); },
         {"D1 C 5 45.76"}, {"C3 B 97.2"}},
        {"posted again", [&] { update(db(), &tr, "FATURA_SATIR", l2, {{"STOK_ISLE", "True"}}); },
         {"D1 C 5 45.76", "D2 C 1 40"}, {"C3 B 97.2"}},
        {"not posted to the account", [&] { update(db(), &tr, "FATURA", f, {{"CARI_ISLE", "False"}}); },
         {"D1 C 5 45.76", "D2 C 1 40"}, {}},
        {"posted again", [&] { update(db(), &tr, "FATURA", f, {{"CARI_ISLE", "True"}}); },
         {"D1 C 5 45.76", "D2 C 1 40"}, {"C3 B 97.2"}},
        {"line deleted", [&] { Query::execute(db(), &tr, "delete from fatura_satir where id = :I", {{"I", l2}}); },
         {"D1 C 5 45.76"}, {"C3 B 54"}},
    };
    // Each change is committed before the ledgers are read.
    for (const Step& s : steps) {
        s.change();
        tr.commit();
        const Ledgers l = ledgersOf(db(), &tr, Belge::Fatura, f);
        QVERIFY2(l.stok == sortedList(s.stok), qPrintable(QString(s.what) + ": " + l.stok.join(", ")));
        QVERIFY2(l.cari == sortedList(s.cari), qPrintable(QString(s.what) + ": " + l.cari.join(", ")));
        // After every step, all of the invoice's stock rows keep kind 74; none is left under
        // another kind.
        QCOMPARE(count(db(), &tr, "select count(*) from stok_hareket where fatura_ref = :F and islem_yeri = 3 and tipi <> 74",
                       {{"F", f}}), 0);
    }
    // the rows carry the new date and account, and the first line's row kept its key
    QCOMPARE(count(db(), &tr, "select count(*) from stok_hareket where fatura_ref = :F and tarih = :T and cari_id = 3",
                   {{"F", f}, {"T", yeni}}), 1);
    // The invoice has a single account row, so exactly one row carries the new date.
    QCOMPARE(count(db(), &tr, "select count(*) from cari_hareket where fatura_id = :F and tarih = :T", {{"F", f}, {"T", yeni}}), 1);
    QCOMPARE(Query::scalar(db(), &tr, "select id from stok_hareket where fatura_id = :L", {{"L", l1}}).toInt(), stockRowKey);
    tr.commit();
}

void TstRules::receiptsFollowEdits()
{
    Transaction tr(db());
    // Kind 3 on side 2 posts an A row. The cash receipt and the transfer below are each written in
    // a single statement, line included.
    const int cf = insert(db(), &tr, "CARI_FIS", {{"TIPI", 3}, {"BORC_ALACAK", 2}, {"TARIH", kGun}, {"CARI_ID", int(kAlici)}, {"TUTAR", 100}});
    const int kf = insert(db(), &tr, "KASA_FIS",
                          {{"TIPI", 90}, {"GIRIS_CIKIS", 1}, {"TARIH", kGun}, {"KASA_ID", 1}, {"CARI_ID", int(kAlici)}, {"TUTAR", 100}});
    const int sf = insert(db(), &tr, "STOK_FIS", {{"TIPI", 10}, {"TARIH", kGun}, {"DEPO_ID", 1}, {"TRANSFER_DEPO_ID", int(kDepo2)}});
    const int sl = insert(db(), &tr, "STOK_FIS_SATIR",
                          {{"FIS_ID", sf}, {"TIPI", 10}, {"GIRIS_CIKIS", 0}, {"CARI_ID", 0}, {"DEPO_ID", 1},
                           {"TRANSFER_DEPO_ID", int(kDepo2)}, {"STOK_ID", int(kP1)}, {"MIKTAR", 4}});
    tr.commit();

    // These edits must move the existing rows: the account receipt gives C3 A 150, the cash
    // receipt gives K2 GE 80 with C2 A 80, and swapping the transfer's warehouses gives D1 G 6 0
    // with D2 C 6 0.
    update(db(), &tr, "CARI_FIS", cf, {{"TUTAR", 150}, {"CARI_ID", int(kSatici)}});
    update(db(), &tr, "KASA_FIS", kf, {{"TUTAR", 80}, {"KASA_ID", int(kKasa2)}});
    update(db(), &tr, "STOK_FIS_SATIR", sl, {{"MIKTAR", 6}, {"DEPO_ID", int(kDepo2)}, {"TRANSFER_DEPO_ID", 1}});
    tr.commit();
    QCOMPARE(ledgersOf(db(), &tr, Belge::CariFis, cf).cari, QStringList{"C3 A 150"});
    const Ledgers k = ledgersOf(db(), &tr, Belge::KasaFis, kf);
    QCOMPARE(k.kasa, QStringList{"K2 GE 80"});
    QCOMPARE(k.cari, QStringList{"C2 A 80"});
    QCOMPARE(ledgersOf(db(), &tr, Belge::StokFis, sf).stok, (QStringList{"D1 G 6 0", "D2 C 6 0"}));

    // without its account the cash receipt touches only the box
    update(db(), &tr, "KASA_FIS", kf, {{"CARI_ID", QVariant()}});
    tr.commit();
    QVERIFY(ledgersOf(db(), &tr, Belge::KasaFis, kf).cari.isEmpty());
    // one line of a transfer deleted: both of its rows go
    Query::execute(db(), &tr, "delete from stok_fis_satir where id = :I", {{"I", sl}});
    tr.commit();
    QVERIFY(ledgersOf(db(), &tr, Belge::StokFis, sf).stok.isEmpty());
    tr.commit();
}

// A rolled-back transaction full of documents leaves no row, movement or changed state.
void TstRules::rollbackLeavesNothing()
{
    Transaction tr(db());
    // committed before: an order line that the rolled-back documents deliver
    const int sip = insert(db(), &tr, "SIPARIS", {{"TIPI", 100}, {"GIRIS_CIKIS", 2}, {"TARIH", kGun}, {"CARI_ID", int(kAlici)}});
    const int sl = insert(db(), &tr, "SIPARIS_SATIR",
                          {{"SIPARIS_ID", sip}, {"TIPI", 100}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}, {"STOK_ID", int(kP1)}, {"MIKTAR", 5}});
    tr.commit();
    const QStringList tables = {"FATURA", "FATURA_SATIR", "KAPALI_FATURA", "IRSALIYE", "IRSALIYE_SATIR", "STOK_FIS",
                                "STOK_FIS_SATIR", "CARI_FIS", "KASA_FIS", "SIPARIS", "SIPARIS_SATIR", "STOK_HAREKET",
                                "CARI_HAREKET", "KASA_HAREKET", "BEKLET", "BEKLET_STOK"};
    // Row counts of every document, line, payment, ledger and held-sale table, plus the order
    // line's delivery figures and the order's status and total.
    auto snapshot = [&] {
        QStringList s;
        for (const QString& t : tables)
            s << t + "=" + QString::number(count(db(), &tr, "select count(*) from " + t));
        s << values(row(db(), &tr, "SIPARIS_SATIR", sl), {"TESLIM_MIKTARI", "BEKLEYEN_MIKTAR", "STATU"});
        s << values(row(db(), &tr, "SIPARIS", sip), {"STATU", "STATU_SATIR", "GENEL_TOPLAM"});
        return s;
    };
    const QStringList before = snapshot();

    // Every case is written at once, in one transaction.
    for (const Case& c : cases())
        writeDocument(db(), &tr, c);
    const int irs = insert(db(), &tr, "IRSALIYE", {{"TIPI", 54}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}, {"TARIH", kGun}});
    // This dispatch line delivers all 5 of the order line, which raises the line's STATU to 2.
    insert(db(), &tr, "IRSALIYE_SATIR", {{"IRSALIYE_ID", irs}, {"STOK_ID", int(kP1)}, {"MIKTAR", 5}, {"SIPARIS_SATIR_ID", sl}});
    const int b = insert(db(), &tr, "BEKLET", {{"TIPI", 80}});
    insert(db(), &tr, "BEKLET_STOK", {{"BEKLET_ID", b}, {"STOK_ID", int(kP1)}, {"MIKTAR", 1}});
    QCOMPARE(row(db(), &tr, "SIPARIS_SATIR", sl).value("STATU").toInt(), 2);
    // Shows that the documents changed something, so an equal snapshot after the rollback is a
    // real check.
    QVERIFY(snapshot() != before);
    tr.rollback();

    QCOMPARE(snapshot(), before);
    tr.commit();
}

// Dispatch note → invoice → released by deleting its invoice lines → invoiced again →
// released by deleting the invoice.
void TstRules::dispatchNoteInvoicedAndReleased()
{
    Transaction tr(db());
    // Balances are taken first, because the shared database already holds stock movements from
    // earlier slots.
    const double p1 = balance(db(), &tr, kP1), p2 = balance(db(), &tr, kP2);
    const int irs = insert(db(), &tr, "IRSALIYE", {{"TIPI", 54}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}, {"TARIH", kGun}});
    QList<int> irsLines;
    for (auto [stok, miktar] : {std::pair{int(kP1), 3}, std::pair{int(kP2), 2}})
        irsLines << insert(db(), &tr, "IRSALIYE_SATIR",
                           {{"IRSALIYE_ID", irs}, {"TIPI", 54}, {"GIRIS_CIKIS", 2}, {"STOK_ID", stok}, {"MIKTAR", miktar}, {"DEPO_ID", 1}});
    tr.commit();
    // A newly written note is marked I, and its own rows move the stock: P1 drops by 3.
    QCOMPARE(row(db(), &tr, "IRSALIYE", irs).value("FATURA_IRSALIYE").toString(), QString("I"));
    QCOMPARE(balance(db(), &tr, kP1), p1 - 3);

    const int f = insert(db(), &tr, "FATURA", {{"TIPI", 74}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}, {"TARIH", kGun}});
    // Performs the invoice editor's transfer. The note is marked F and tied to the invoice, then
    // each note line is copied into an invoice line that points back at the note and its line. The
    // quantity is written again as the editor's second write.
    auto transfer = [&] {
        update(db(), &tr, "IRSALIYE", irs, {{"FATURA_ID", f}, {"FATURA_IRSALIYE", "F"}});
        Query q(db(), &tr, "select * from irsaliye_satir where irsaliye_id = :I order by id");
        q.setParam("I", irs);
        q.exec();
        for (const QVariantMap& l : q.fetchAll()) {
            const int fl = insert(db(), &tr, "FATURA_SATIR",
                                  {{"FATURA_ID", f}, {"GIRIS_CIKIS", 2}, {"TARIH", kGun}, {"CARI_ID", int(kAlici)},
                                   {"STOK_ID", l["STOK_ID"]}, {"IRSALIYE_ID", irs}, {"IRSALIYE_SATIR_ID", l["ID"]},
                                   {"MIKTAR", l["MIKTAR"]}, {"DEPO_ID", l["DEPO_ID"]}, {"TIPI", l["TIPI"]},
                                   {"STOK_ISLE", l["STOK_ISLE"]}});
            update(db(), &tr, "FATURA_SATIR", fl, {{"MIKTAR", l["MIKTAR"]}});
        }
    };
    // Returns the fatura_ref of each of the note's stock rows, as text, with "null" standing for
    // NULL.
    auto irsRefs = [&] {
        return select(db(), &tr, "select fatura_ref from stok_hareket where irsaliye_ref = :I and islem_yeri = 2", {{"I", irs}},
                      [](const Query& q) { return q.value(0).isNull() ? QString("null") : q.value(0).toString(); });
    };
    transfer();
    tr.commit();
    // priced like any sales line, but the goods moved with the note only
    QCOMPARE(values(row(db(), &tr, "FATURA", f), {"MATRAH", "KDV_TOPLAM", "GENEL_TOPLAM"}), QString("90.51 10.29 100.8"));
    // The invoice posts no stock of its own. The note's rows now name the invoice instead, and the
    // balances stay where the note put them.
    QVERIFY(ledgersOf(db(), &tr, Belge::Fatura, f).stok.isEmpty());
    QCOMPARE(ledgersOf(db(), &tr, Belge::Fatura, f).cari, QStringList{"C2 B 100.8"});
    QCOMPARE(irsRefs(), (QStringList{QString::number(f), QString::number(f)}));
    QCOMPARE(balance(db(), &tr, kP1), p1 - 3);
    QCOMPARE(balance(db(), &tr, kP2), p2 - 2);
    // an invoiced note cannot be deleted under its invoice
    QVERIFY_THROWS_EXCEPTION(DbError, Query::execute(db(), &tr, "delete from irsaliye where id = :I", {{"I", irs}}));
    QVERIFY_THROWS_EXCEPTION(DbError,
                             Query::execute(db(), &tr, "delete from irsaliye_satir where id = :I", {{"I", irsLines.first()}}));
    // The rollback discards only the refused deletes; the transfer was committed just before them.
    tr.rollback();

    // the invoice editor's release: delete the note's invoice lines, then reset the note
    Query::execute(db(), &tr, "delete from fatura_satir where irsaliye_id = :P1", {{"P1", irs}});
    // Deleting the note's invoice lines already resets the note to I; the editor's UPDATE then
    // clears FATURA_ID.
    QCOMPARE(row(db(), &tr, "IRSALIYE", irs).value("FATURA_IRSALIYE").toString(), QString("I"));
    Query::execute(db(), &tr, "UPDATE IRSALIYE SET FATURA_id = NULL,FATURA_IRSALIYE='I' WHERE id =:p2 ", {{"P2", irs}});
    tr.commit();
    QVERIFY(row(db(), &tr, "IRSALIYE", irs).value("FATURA_ID").isNull());
    QCOMPARE(irsRefs(), (QStringList{"null", "null"}));
    // After losing every line, the invoice still keeps an account row, now at 0.
    QCOMPARE(ledgersOf(db(), &tr, Belge::Fatura, f).cari, QStringList{"C2 B 0"});
    QCOMPARE(balance(db(), &tr, kP1), p1 - 3);

    // invoiced again, then the whole invoice deleted
    transfer();
    tr.commit();
    QCOMPARE(irsRefs(), (QStringList{QString::number(f), QString::number(f)}));
    // Deleting the whole invoice releases the note in the same way as deleting its lines, and the
    // stock balance stays with the note.
    Query::execute(db(), &tr, "delete from fatura where id = :F", {{"F", f}});
    tr.commit();
    const QVariantMap n = row(db(), &tr, "IRSALIYE", irs);
    QVERIFY(n.value("FATURA_ID").isNull());
    QCOMPARE(n.value("FATURA_IRSALIYE").toString(), QString("I"));
    QCOMPARE(irsRefs(), (QStringList{"null", "null"}));
    QCOMPARE(balance(db(), &tr, kP1), p1 - 3);

    // the note's own header values reach its rows, though the lines keep their copies
    update(db(), &tr, "IRSALIYE", irs, {{"TARIH", QDate(2024, 5, 2)}, {"CARI_ID", int(kSatici)}});
    tr.commit();
    QCOMPARE(count(db(), &tr, "select count(*) from stok_hareket where irsaliye_ref = :I and tarih = '2024-05-02' and cari_id = 3",
                   {{"I", irs}}), 2);
    // released and no longer needed: the note goes with its rows
    Query::execute(db(), &tr, "delete from irsaliye where id = :I", {{"I", irs}});
    tr.commit();
    QCOMPARE(balance(db(), &tr, kP1), p1);
    QCOMPARE(balance(db(), &tr, kP2), p2);
    tr.commit();
}

// An order of 10: 4 go with a dispatch note (later invoiced with the note's lines still
// pointing at the order), the other 6 with an order line taken straight into the invoice.
void TstRules::orderDeliveredByDispatchThenInvoice()
{
    Transaction tr(db());
    const int sip = insert(db(), &tr, "SIPARIS", {{"TIPI", 100}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}, {"TARIH", kGun}});
    const int sl = insert(db(), &tr, "SIPARIS_SATIR", {{"SIPARIS_ID", sip}, {"TIPI", 100}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}});
    // The second write gives the order line its product, quantity 10 and a 5 % line discount.
    update(db(), &tr, "SIPARIS_SATIR", sl, {{"STOK_ID", int(kP1)}, {"MIKTAR", 10}, {"ISKONTO_ORANI", 5}});
    tr.commit();
    // Returns the order line's delivered, waiting and status columns as text, followed by the
    // order's two status columns.
    auto state = [&] {
        return values(row(db(), &tr, "SIPARIS_SATIR", sl), {"TESLIM_MIKTARI", "BEKLEYEN_MIKTAR", "STATU"}) + " / " +
               values(row(db(), &tr, "SIPARIS", sip), {"STATU", "STATU_SATIR"});
    };
    QCOMPARE(state(), QString("0 10 1 / 1 1"));
    const double p1 = balance(db(), &tr, kP1);

    const int irs = insert(db(), &tr, "IRSALIYE", {{"TIPI", 54}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}, {"TARIH", kGun}});
    const int il = insert(db(), &tr, "IRSALIYE_SATIR",
                          {{"IRSALIYE_ID", irs}, {"TIPI", 54}, {"GIRIS_CIKIS", 2}, {"STOK_ID", int(kP1)}, {"SIPARIS_SATIR_ID", sl},
                           {"MIKTAR", 4}, {"DEPO_ID", 1}});
    tr.commit();
    // The note's 4 are counted as delivered on the order line, leaving 6 waiting.
    QCOMPARE(state(), QString("4 6 1 / 1 2"));
    // An order line with deliveries cannot be deleted; the rollback discards the failed statement.
    QVERIFY_THROWS_EXCEPTION(DbError, Query::execute(db(), &tr, "delete from siparis_satir where id = :I", {{"I", sl}}));
    tr.rollback();

    const int f = insert(db(), &tr, "FATURA", {{"TIPI", 74}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}, {"TARIH", kGun}});
    update(db(), &tr, "IRSALIYE", irs, {{"FATURA_ID", f}, {"FATURA_IRSALIYE", "F"}});
    // This invoice line copies the note's line and still points at the order line, yet the order's
    // figures do not move.
    insert(db(), &tr, "FATURA_SATIR",
           {{"FATURA_ID", f}, {"TIPI", 54}, {"GIRIS_CIKIS", 2}, {"STOK_ID", int(kP1)}, {"IRSALIYE_ID", irs},
            {"IRSALIYE_SATIR_ID", il}, {"SIPARIS_SATIR_ID", sl}, {"MIKTAR", 4}, {"DEPO_ID", 1}, {"STOK_ISLE", "True"}});
    QCOMPARE(state(), QString("4 6 1 / 1 2"));  // the note's delivery is not counted twice
    // the order tab copies price, VAT, line discount and the order's document discount
    const QVariantMap o = row(db(), &tr, "SIPARIS_SATIR", sl);
    // The order-tab line takes the 6 still waiting and copies its pricing from the order line.
    const int fl = insert(db(), &tr, "FATURA_SATIR",
                          {{"FATURA_ID", f}, {"TIPI", 74}, {"GIRIS_CIKIS", 2}, {"STOK_ID", int(kP1)}, {"SIPARIS_SATIR_ID", sl},
                           {"MIKTAR", o["BEKLEYEN_MIKTAR"]}, {"FIYAT", o["FIYAT"]}, {"KDV_DURUM", o["KDV_DURUM"]},
                           {"KDV_ORANI", o["KDV_ORANI"]}, {"ISKONTO_ORANI", o["ISKONTO_ORANI"]}, {"ALT_ISK", o["ALT_ISK"]},
                           {"DEPO_ID", 1}});
    tr.commit();
    // Now 4 + 6 = 10 are delivered and 0 wait, with status 2 on both the line and the order.
    QCOMPARE(state(), QString("10 0 2 / 2 2"));
    QCOMPARE(row(db(), &tr, "FATURA_SATIR", fl).value("KDVLI_MATRAH").toDouble(), 68.4);  // 6 × 12 − 5 %
    // The note moved 4 and the order-tab line moved 6; the line copied from the note adds no
    // second movement.
    QCOMPARE(balance(db(), &tr, kP1), p1 - 10);

    // closing the order reaches its lines; reopening too
    update(db(), &tr, "SIPARIS", sip, {{"KAPANDI", 2}});
    QCOMPARE(row(db(), &tr, "SIPARIS_SATIR", sl).value("STATU_SIPARIS").toInt(), 2);
    update(db(), &tr, "SIPARIS", sip, {{"KAPANDI", 1}});
    QCOMPARE(row(db(), &tr, "SIPARIS_SATIR", sl).value("STATU_SIPARIS").toInt(), 1);
    tr.commit();

    // the invoice deleted: only the dispatch note's 4 remain delivered
    Query::execute(db(), &tr, "delete from fatura where id = :F", {{"F", f}});
    tr.commit();
    QCOMPARE(state(), QString("4 6 1 / 1 2"));
    Query::execute(db(), &tr, "delete from irsaliye where id = :I", {{"I", irs}});
    tr.commit();
    QCOMPARE(state(), QString("0 10 1 / 1 1"));
    // Removes the order once nothing refers to it.
    Query::execute(db(), &tr, "delete from siparis where id = :S", {{"S", sip}});
    tr.commit();
}

void TstRules::lineDefaults_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("tipi");
    QTest::addColumn<int>("stok");
    QTest::addColumn<QVariantMap>("written");
    QTest::addColumn<QString>("expected");  // FIYAT KDV_DURUM KDV_ORANI

    // Each row inserts a header and a line with no price or VAT, then expects FIYAT, KDV_DURUM and
    // KDV_ORANI as the database fills them in.
    const QVariantMap none;
    // Purchase kinds get P1's 10 with KDV_DURUM 1, sale kinds get 12 with 2, and quick sales get
    // 11.8 with 2. Order kind 100 takes the sale values and kind 101 the purchase values.
    for (int k : {70, 71})
        QTest::addRow("alış %d", k) << "FATURA" << k << int(kP1) << none << "10 1 18";
    for (int k : {72, 73, 74, 75})
        QTest::addRow("satış %d", k) << "FATURA" << k << int(kP1) << none << "12 2 18";
    for (int k : {80, 81})
        QTest::addRow("hızlı satış %d", k) << "FATURA" << k << int(kP1) << none << "11.8 2 18";
    QTest::newRow("alınan sipariş") << "SIPARIS" << 100 << int(kP1) << none << "12 2 18";
    QTest::newRow("verilen sipariş") << "SIPARIS" << 101 << int(kP1) << none << "10 1 18";
    QTest::newRow("written values stay") << "FATURA" << 74 << int(kP1)
                                         << QVariantMap{{"FIYAT", 99.5}, {"KDV_DURUM", 1}, {"KDV_ORANI", 8}} << "99.5 1 8";
    // A written 0 is kept rather than treated as missing; only the untouched columns are filled.
    QTest::newRow("written zero price stays") << "FATURA" << 74 << int(kP1) << QVariantMap{{"FIYAT", 0}} << "0 2 18";
    // On a quick sale, P2 gets price 25 and rate 8, and its empty VAT state is stored as 1.
    QTest::newRow("empty VAT state counts as excluded") << "FATURA" << 80 << int(kP2) << none << "25 1 8";
    // P3 has no VAT rate, so KDV_ORANI stays NULL.
    QTest::newRow("product without VAT") << "FATURA" << 74 << int(kP3) << none << "5 1 null";
}

// The editor's protocol: the line is written with the header copies first and gets its
// product in a second write.
void TstRules::lineDefaults()
{
    QFETCH(QString, table);
    QFETCH(int, tipi);
    QFETCH(int, stok);
    QFETCH(QVariantMap, written);
    QFETCH(QString, expected);
    Transaction tr(db());
    const bool fatura = table == "FATURA";
    // The header carries only kind, account and date.
    const int h = insert(db(), &tr, table, {{"TIPI", tipi}, {"CARI_ID", int(kAlici)}, {"TARIH", kGun}});
    const QString lt = table + "_SATIR";
    // The first line write holds only the header key and the kind, as the editor writes it before
    // a product is chosen.
    const int l = insert(db(), &tr, lt, {{fatura ? "FATURA_ID" : "SIPARIS_ID", h}, {"TIPI", tipi}});
    QVariantMap set = written;
    set.insert("STOK_ID", stok);
    set.insert("MIKTAR", 2);
    // Product and quantity arrive in the second write, together with the row's own written values.
    update(db(), &tr, lt, l, set);
    const QVariantMap r = row(db(), &tr, lt, l);
    QCOMPARE(values(r, {"FIYAT", "KDV_DURUM", "KDV_ORANI"}), expected);
    // and a later write of another column does not replace them
    update(db(), &tr, lt, l, {{"MIKTAR", 3}});
    QCOMPARE(values(row(db(), &tr, lt, l), {"FIYAT", "KDV_DURUM", "KDV_ORANI"}), expected);
    // Rolled back, so no later slot sees these documents.
    tr.rollback();
}

// Statements that write every column post NULL for the flags and states a new row
// should start with.
void TstRules::headerDefaultsWhenNullIsWritten()
{
    Transaction tr(db());
    // Even with explicit NULLs written for the flags and ISLEM, the row ends up with ISLEM 0 and
    // both flags True.
    const int f = insert(db(), &tr, "FATURA", {{"TIPI", 80}, {"STOK_ISLE", QVariant()}, {"CARI_ISLE", QVariant()}, {"ISLEM", QVariant()}});
    QCOMPARE(values(row(db(), &tr, "FATURA", f), {"ISLEM"}), QString("0"));
    QCOMPARE(row(db(), &tr, "FATURA", f).value("STOK_ISLE").toString() + row(db(), &tr, "FATURA", f).value("CARI_ISLE").toString(),
             QString("TrueTrue"));
    const int i = insert(db(), &tr, "IRSALIYE", {{"TIPI", 54}, {"FATURA_IRSALIYE", QVariant()}, {"STOK_ISLE", QVariant()}});
    QCOMPARE(row(db(), &tr, "IRSALIYE", i).value("FATURA_IRSALIYE").toString() + row(db(), &tr, "IRSALIYE", i).value("STOK_ISLE").toString(),
             QString("ITrue"));
    // An order gets 1 in KAPANDI, STATU and STATU_SATIR; its line gets 1, 1 and 0 delivered.
    const int s = insert(db(), &tr, "SIPARIS", {{"TIPI", 100}, {"KAPANDI", QVariant()}, {"STATU", QVariant()}, {"STATU_SATIR", QVariant()}});
    QCOMPARE(values(row(db(), &tr, "SIPARIS", s), {"KAPANDI", "STATU", "STATU_SATIR"}), QString("1 1 1"));
    const int sl = insert(db(), &tr, "SIPARIS_SATIR",
                          {{"SIPARIS_ID", s}, {"STATU", QVariant()}, {"STATU_SIPARIS", QVariant()}, {"TESLIM_MIKTARI", QVariant()}});
    QCOMPARE(values(row(db(), &tr, "SIPARIS_SATIR", sl), {"STATU", "STATU_SIPARIS", "TESLIM_MIKTARI"}), QString("1 1 0"));
    // a line without its own flag takes the header's
    const int f2 = insert(db(), &tr, "FATURA", {{"TIPI", 74}, {"STOK_ISLE", "False"}});
    const int fl = insert(db(), &tr, "FATURA_SATIR", {{"FATURA_ID", f2}});
    QCOMPARE(row(db(), &tr, "FATURA_SATIR", fl).value("STOK_ISLE").toString(), QString("False"));
    tr.rollback();
}

void TstRules::refusesCorruptWrites_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // Each statement writes a row the rules must refuse. The message column holds a fragment the
    // error text must contain.
    QTest::newRow("invoice line without header key") << "insert into fatura_satir (id, stok_id) values (-1, 101)" << "FATURA_ID boş";
    QTest::newRow("invoice line of a missing invoice") << "insert into fatura_satir (id, fatura_id) values (-1, 987654)"
                                                       << "faturası yok";
    // Only this statement names the invoice the test inserts, so its refusal can come only from
    // the negative product.
    QTest::newRow("negative product") << "insert into fatura_satir (id, fatura_id, stok_id) values (-1, :F, -5)" << "negatif";
    QTest::newRow("dispatch line without header") << "insert into irsaliye_satir (id, stok_id) values (-1, 101)" << "IRSALIYE_ID boş";
    QTest::newRow("order line of a missing order") << "insert into siparis_satir (id, siparis_id) values (-1, 987654)"
                                                   << "siparişi yok";
    QTest::newRow("stock receipt line without header") << "insert into stok_fis_satir (id, stok_id) values (-1, 101)"
                                                       << "FIS_ID boş";
    QTest::newRow("payment row of a missing sale") << "insert into kapali_fatura (id, fatura_id, tipi) values (-1, 987654, 1)"
                                                   << "faturası yok";
    QTest::newRow("held line without header") << "insert into beklet_stok (id, stok_id) values (-1, 101)" << "BEKLET_ID boş";
    QTest::newRow("negative account on a receipt") << "insert into cari_fis (id, tipi, cari_id) values (-1, 1, -2)" << "negatif";
    QTest::newRow("negative cash box") << "insert into kasa_fis (id, tipi, kasa_id) values (-1, 92, -1)" << "negatif";
    QTest::newRow("negative warehouse on a transfer") << "insert into stok_fis (id, tipi, transfer_depo_id) values (-1, 10, -3)"
                                                      << "negatif";
}

void TstRules::refusesCorruptWrites()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    Transaction tr(db());
    const int f = insert(db(), &tr, "FATURA", {{"TIPI", 74}});
    QVariantMap p;
    // :F is bound only for the statements that use it.
    if (sql.contains(":F"))
        p.insert("F", f);
    try {
        Query::execute(db(), &tr, sql, p);
        // Reaching this line means the database accepted the row.
        QFAIL("accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // Rolled back, so neither the invoice nor anything accepted is left behind.
    tr.rollback();
}

// A receipt without account or direction gives its lines 0 there; a transfer's lines have
// direction 0. All of that is accepted and moves stock by the receipt's kind.
void TstRules::acceptsZeroCopiesOnStockReceiptLines()
{
    Transaction tr(db());
    // A kind-4 receipt with no account or direction; its line copies 0 for both.
    const int h = insert(db(), &tr, "STOK_FIS", {{"TIPI", 4}, {"TARIH", kGun}, {"DEPO_ID", 1}});
    const int l = insert(db(), &tr, "STOK_FIS_SATIR",
                         {{"FIS_ID", h}, {"TIPI", 4}, {"GIRIS_CIKIS", 0}, {"CARI_ID", 0}, {"DEPO_ID", 1}, {"STOK_ID", int(kP1)},
                          {"MIKTAR", 5}, {"FIYAT", 2}});
    tr.commit();
    // Kind 4 moves stock in, so 5 × 2 gives the row D1 G 5 10.
    QCOMPARE(ledgersOf(db(), &tr, Belge::StokFis, h).stok, QStringList{"D1 G 5 10"});
    // The line's 0 account becomes NULL on the stock row.
    QVERIFY(Query::scalar(db(), &tr, "select cari_id from stok_hareket where stok_fis_id = :L", {{"L", l}}).isNull());
    // A transfer with warehouse 0 on both sides still posts its pair of rows, both in warehouse 0
    // with amount 0.
    const int t = insert(db(), &tr, "STOK_FIS", {{"TIPI", 10}, {"TARIH", kGun}});
    insert(db(), &tr, "STOK_FIS_SATIR",
           {{"FIS_ID", t}, {"TIPI", 10}, {"GIRIS_CIKIS", 0}, {"CARI_ID", 0}, {"DEPO_ID", 0}, {"TRANSFER_DEPO_ID", 0},
            {"STOK_ID", int(kP1)}, {"MIKTAR", 1}});
    tr.commit();
    QCOMPARE(ledgersOf(db(), &tr, Belge::StokFis, t).stok, (QStringList{"D0 C 1 0", "D0 G 1 0"}));
    // Deletes both receipts so their rows leave the shared database.
    Query::execute(db(), &tr, "delete from stok_fis where id in (:A, :B)", {{"A", h}, {"B", t}});
    tr.commit();
}

void TstRules::heldSaleDeletedWithItsLines()
{
    Transaction tr(db());
    const int b = insert(db(), &tr, "BEKLET", {{"TIPI", 80}, {"KULLANICI", "KASİYER"}});
    // Writes three held lines with quantities 1, 2 and 3.
    for (int i = 0; i < 3; ++i)
        insert(db(), &tr, "BEKLET_STOK", {{"BEKLET_ID", b}, {"STOK_ID", int(kP1)}, {"MIKTAR", i + 1}});
    tr.commit();
    // Deleting the held header must take every line with it.
    Query::execute(db(), &tr, "delete from beklet where id = :B", {{"B", b}});
    tr.commit();
    QCOMPARE(count(db(), &tr, "select count(*) from beklet_stok where beklet_id = :B", {{"B", b}}), 0);
    tr.commit();
}

// A document-level change rewrites the lines under a mark in the transaction's context. An
// error half-way must not leave the mark behind, or every later line write in that
// transaction would skip the header totals.
void TstRules::recursionGuardSurvivesErrors()
{
    // a database of its own: the test adds a trigger that fails on purpose
    auto s = testsupport::ScratchDb::company();
    // A database of its own, so the failing trigger never reaches the shared one.
    Database* db = s->db.get();
    addFixture(db);
    // The trigger refuses any line update where ACIKLAMA and ALT_ISK both hold the values used
    // below, raising the database exception KAYIT_HATASI.
    data::runScript(db, "SET TERM ^ ;\n"
                          "CREATE TRIGGER TEST_PATLA FOR FATURA_SATIR ACTIVE BEFORE UPDATE POSITION 10 AS\n"
                          "BEGIN IF (NEW.ACIKLAMA = 'PATLA' AND NEW.ALT_ISK = 50) THEN EXCEPTION KAYIT_HATASI 'deneme'; END^\n"
                          "SET TERM ; ^\n");
    Transaction tr(db);
    const int f = insert(db, &tr, "FATURA", {{"TIPI", 70}, {"GIRIS_CIKIS", 1}, {"CARI_ID", int(kSatici)}, {"TARIH", kGun}});
    // left at 1 by a client: line writes must still end, and still keep the totals
    update(db, &tr, "FATURA", f, {{"ISLEM", 1}});
    // l1 is 1 × 10 and l2 is 2 × 10 of P1 on a purchase: 30 net, and 35.4 with 18 % VAT.
    const int l1 = insert(db, &tr, "FATURA_SATIR", {{"FATURA_ID", f}, {"STOK_ID", int(kP1)}, {"MIKTAR", 1}, {"ACIKLAMA", "PATLA"}});
    const int l2 = insert(db, &tr, "FATURA_SATIR", {{"FATURA_ID", f}, {"STOK_ID", int(kP1)}, {"MIKTAR", 2}});
    QCOMPARE(values(row(db, &tr, "FATURA", f), {"MATRAH", "GENEL_TOPLAM"}), QString("30 35.4"));

    // A 50 % document discount rewrites the lines. Giving l1 an ALT_ISK of 50 fires the trigger,
    // so the whole statement fails.
    QVERIFY_THROWS_EXCEPTION(DbError, update(db, &tr, "FATURA", f, {{"ALT_ISK_ORAN", 50}}));
    // Reads the transaction-level context variable directly; NULL means the failed statement left
    // no mark behind.
    QVERIFY(Query::scalar(db, &tr, "select rdb$get_context('USER_TRANSACTION', 'ROZUZA_FATURA') from rdb$database").isNull());
    // the failed statement changed nothing, and the next writes update the totals again
    QCOMPARE(values(row(db, &tr, "FATURA_SATIR", l1), {"ALT_ISK", "MATRAH"}), QString("0 10"));
    // Quantity 4 makes l2 worth 40, so the net is 10 + 40 = 50 and the total 50 × 1.18 = 59.
    update(db, &tr, "FATURA_SATIR", l2, {{"MIKTAR", 4}});
    QCOMPARE(values(row(db, &tr, "FATURA", f), {"MATRAH", "GENEL_TOPLAM"}), QString("50 59"));
    // A 10 % discount takes 5 off 50, giving 45 net and 45 × 1.18 = 53.1; ISLEM goes back to 0 in
    // the same write.
    update(db, &tr, "FATURA", f, {{"ALT_ISK_ORAN", 10}, {"ISLEM", 0}});
    QCOMPARE(values(row(db, &tr, "FATURA", f), {"MATRAH", "ISKONTO_TOPLAM", "GENEL_TOPLAM"}), QString("45 5 53.1"));
    // The purchase posts 53.1 as an A row on account 3, following the new total.
    QCOMPARE(ledgersOf(db, &tr, Belge::Fatura, f).cari, QStringList{"C3 A 53.1"});
    tr.rollback();
}

// Runs the slots without creating a GUI application.
QTEST_GUILESS_MAIN(TstRules)
#include "tst_rules.moc"
