#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace data {
class Database;
}

// Changes to many products at once. Each call writes in one transaction of its own: every
// product changes or, on any error, none does (the error is thrown after the rollback).
namespace tools::bulk {

// "Fiyat Seçiniz :" 1..6 → SATIS_FIYAT, ALIS_FIYAT, HIZLI_SATIS_FIYAT, FIYAT_1..3; empty for others.
QString priceColumn(int choice);
// "İşlem Şekli :" 1..7 on old price p (NULL counts as 0) and value v: percent up, percent
// down, plus, times, minus, divided by, fixed. nullopt for an unknown operation or a
// division by 0.
std::optional<double> applyPriceOp(int op, double p, double v);
// The explanation the window shows for an operation.
QString explainPriceOp(int op);
// A price rounded to `decimals` places, halves away from zero (as a person rounds money).
double roundMoney(double value, int decimals);

// Decimal places a STOK column keeps (its NUMERIC scale: 6 for the prices).
int columnDecimals(data::Database* db, const QString& column);

// Applies the operation to one price column of the given products, each new price rounded
// to the column's own precision (a price of 0,0125 raised by 10 % is 0,01375, not 0,01).
// Returns how many products got a different price; with `changedIds`, which ones.
int updatePrices(data::Database* db, const QList<int>& ids, int choice, int op, double value,
                 QList<int>* changedIds = nullptr);
// Products among `ids` whose KDV equals oldRate (empty counts as 0) get newRate. Returns
// how many changed.
int swapVat(data::Database* db, const QList<int>& ids, double oldRate, double newRate);
// Every product of group `from` moves to `to` (NULL: no group). Returns how many moved.
int moveGroup(data::Database* db, const QVariant& from, const QVariant& to);

} // namespace tools::bulk
