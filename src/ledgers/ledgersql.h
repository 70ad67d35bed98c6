#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The search statements of the movement and balance lists, built from what the filters hold.
// Quantities, amounts, balances and totals are all summed by the database (exact NUMERIC);
// the windows only show them.
namespace ledgers {

struct Statement {
    QString sql;       // the rows, in the list's order
    QString totalsSql; // one row: N (row count) and the footer's sums over the same rows
    QVariantMap params;
};

// --- stock ---------------------------------------------------------------------------------

struct StokHareketFilter {
    QString evrakNo;   // 50
    QDate from, to;    // "Evrak Tarihi", both or none
    QString cari;      // 200, the account's title
    QVariant depoId;
    QList<int> kinds;  // TIPI; none = all
    int girisCikis = 0; // 1 in, 2 out, 0 both
    QString urunKodu;  // 50
    QString barkod;    // 30
    QString urunAdi;   // 250
    // One product by its key (the status list's "Ürün Hareket"): the code and name boxes
    // then only show it.
    QVariant stokId;
};
Statement stokHareketSql(const StokHareketFilter& f);

enum class StokDurumSecim {
    Tum = 0,
    Stokta = 1,    // on hand > 0
    Minimum = 2,   // on hand <= minimum
    Maksimum = 3,  // on hand >= maximum
    Ekside = 5,    // on hand < 0
    Sifir = 6,     // on hand = 0
};

struct StokDurumFilter {
    QString urunKodu, barkod, urunAdi;
    QVariant grupId, depoId;
    QDate from, to; // both or none
    StokDurumSecim secim = StokDurumSecim::Tum;
};
// One row per product and warehouse. Without dates: MEVCUT is the quantity on hand, TGIRIS and
// TCIKIS everything that came in and went out. With dates: DEVIR is the quantity on hand before
// the first day, TGIRIS/TCIKIS the period's movements and MEVCUT the quantity on hand at the end
// of the last day (DEVIR + TGIRIS - TCIKIS); the choice tests that end quantity.
Statement stokDurumSql(const StokDurumFilter& f);

// --- accounts ------------------------------------------------------------------------------

struct CariHareketFilter {
    QString evrakNo;   // 50
    QDate from, to;    // "Evrak Tarihi"
    QString cari;      // 200, the account's title
    QVariant cariId;   // one account by its key (the balance list's "Cari Hareket")
    int borcAlacak = 0; // 1 debit, 2 credit, 0 both
    QList<int> kinds;
    QString aciklama;  // 250
    QDate vadeFrom, vadeTo;
};
// The statement: per account, by date and then by entry (opening and carried-over receipts
// first within their day), BAKIYE the account's balance after the row over all its movements.
// With dates every account shown starts with a carried-balance row (no ID, ACIKLAMA "DEVİR",
// dated the first day) holding its balance before that day on its side.
Statement cariHareketSql(const CariHareketFilter& f);

enum class CariBakiyeSecim { Tum = 0, Alacak = 1, Borc = 2, Sifir = 3 };

struct CariBakiyeFilter {
    QString kodu;  // 50
    QString adi;   // 250
    QVariant grupId;
    QDate from, to;
    CariBakiyeSecim secim = CariBakiyeSecim::Tum;
};
// One row per account (by its key). With dates only accounts with movements in the range, and
// the sums cover the range.
Statement cariBakiyeSql(const CariBakiyeFilter& f);

// --- cash ----------------------------------------------------------------------------------

struct KasaHareketFilter {
    QVariant kasaId;
    QString evrakNo;  // 50
    QDate from, to;
    QString cari;     // 200
    int girisCikis = 0; // 1 income, 2 expense
    QList<int> kinds;
    QString aciklama; // 250
    QVariant islemTuru;
    QString islemSekli; // "NAKİT" ...; empty = all
    QDate vadeFrom, vadeTo;
};
Statement kasaHareketSql(const KasaHareketFilter& f);

enum class KasaBakiyeSecim { Tum = 0, Gider = 1, Gelir = 2, Sifir = 3 };

struct KasaBakiyeFilter {
    QVariant kasaId;
    QDate from, to;
    int girisCikis = 0;
    QList<int> kinds;
    QVariant islemTuru;
    QString islemSekli;
    KasaBakiyeSecim secim = KasaBakiyeSecim::Tum;
};
Statement kasaBakiyeSql(const KasaBakiyeFilter& f);

} // namespace ledgers
