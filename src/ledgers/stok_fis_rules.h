#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Stock receipts' decisions that need no database: which way a kind moves goods, which price a
// new line takes, when a transfer may be written, and the receipt list's search statement.
namespace ledgers {

// "GİRİŞ" for kinds that bring goods in, "ÇIKIŞ" for those that take them out, empty for the
// transfer. "Sayım Fazlası" goes out and "Sayım Eksiği" comes in: stored data relies on it,
// so the window shows the direction beside the kind.
QString directionCaption(int tipi);

// A new line's unit price: the purchase price for goods coming in, the sales price for goods
// going out, an empty price counting as 0; a transfer line has none (NULL).
QVariant linePrice(int girisCikis, const QVariant& alisFiyat, const QVariant& satisFiyat);

// Why a transfer between these warehouses cannot be written; empty when it can.
QString transferRefusal(const QVariant& cikisDepo, const QVariant& girisDepo);

// The receipt list's filter record; empty members add no condition.
struct StokFisFilter {
    QString evrakNo;   // contains
    QDate ftarih, etarih; // both or no date condition, bounds included
    QString cari;      // contains, in the account's title
    QVariant depoId;
    QList<int> tipler; // none = every kind
    int girisCikis = 0; // 1 in, 2 out, 0 either
    QString teslimEden, teslimAlan;
};

struct SearchStatement {
    QString sql;
    QVariantMap params;
};
// One statement: the fixed select part and the conditions of the filled filters, every typed
// value bound; typed '%' and '_' match themselves, text compares upper-cased the Turkish way.
SearchStatement stokFisSearch(const StokFisFilter& filter);

} // namespace ledgers
