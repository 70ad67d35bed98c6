#pragma once
#include "data/conditions.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace data {
class Database;
}

// The statements of the two invoice lists, apart from their windows so that tests and the
// benchmark run exactly what "Sorgula" runs.
namespace documents {

// One list statement: a fixed select part, the conditions of the filled filters, an order.
// Every typed value is a bound parameter.
class ListQuery {
public:
    // Parameters are named prefix + number (P1, P2 ...); a subquery takes a prefix of its own.
    explicit ListQuery(const QString& select, const QString& paramPrefix = QStringLiteral("P"))
        : m_select(select), m_prefix(paramPrefix)
    {
    }

    // Case-insensitive containment under the Turkish rules: "upper(column) LIKE" the typed
    // text between '%' signs, upper-cased by the database with the column's collation
    // (PXW_TURK), so "ı" finds "I" and "i" finds "İ". A typed '%' or '_' matches itself.
    // Empty text adds nothing; maxLength is the longest text the filter box takes.
    void contains(const QString& column, const QString& typed, int maxLength);
    // "column = value"; NULL adds nothing.
    void equals(const QString& column, const QVariant& value);
    // Inclusive range, only when both ends are given.
    void between(const QString& column, const QDate& from, const QDate& to);
    // "column in (codes)"; an empty list adds nothing. The codes are ours, never typed. Long
    // lists go in groups (the engine takes at most 1,500 values in one list).
    void in(const QString& column, const QList<int>& codes);
    // The parameters of a subquery written into the select part.
    void addParams(const QVariantMap& params) { m_params.insert(params); }
    // A fixed condition of the statement's own (no typed value in it).
    void require(const QString& condition) { m_conditions << condition; }
    void setOrder(const QString& order) { m_order = order; }

    QString sql() const;
    const QVariantMap& params() const { return m_params; }

private:
    QString nextParam() const { return m_prefix + QString::number(m_params.size() + 1); }

    QString m_select;
    QString m_prefix;
    QStringList m_conditions;
    QVariantMap m_params;
    QString m_order;
};

using data::containsPattern;

// "Fatura-Fiş Listesi".
struct FaturaFilter {
    QString evrakNo;
    QDate ftarih, etarih;
    QString cari;
    QList<int> tipi;    // ticked kinds; empty: all
    int girisCikis = 0; // 0 all, 1 Giriş, 2 Çıkış
    QString teslimEden, teslimAlan;
    int efatura = 0; // 0 all, 1 not issued as e-Fatura / e-Arşiv, 2 issued
};
ListQuery faturaListQuery(const FaturaFilter& f);

// "Fatura Satır Listesi".
struct SatirFilter {
    QString evrakNo;
    QDate ftarih, etarih;
    QString cari;
    QString stok;     // product name
    QString urunKodu; // product code
    QList<int> tipi;  // the invoices' kinds
    QVariant grupId, cariGrupId;
    int girisCikis = 0;
    // The products store::findProducts found for the name and code (and group): the statement
    // then names them instead of reading every product name itself. Unset: the names are searched.
    std::optional<QList<int>> stokIds;
};
ListQuery satirListQuery(const SatirFilter& f);

// Fills stokIds from the program's product index when a product name or code is typed and
// the products found are few enough to name (kMaxNamedProducts).
void findLineProducts(data::Database* db, SatirFilter* f);
inline constexpr int kMaxNamedProducts = 5000;

// Filter box lengths (the columns' lengths).
inline constexpr int kKodLength = 50;
inline constexpr int kMetinLength = 200;

// "İşlem Tipi" of each list; other kinds (72, 73) show empty.
QString faturaTipiText(int tipi);
QString satirTipiText(int tipi);
// The kinds the "Tipi" / "Belge Türü" boxes offer, in their order.
QList<std::pair<int, QString>> faturaTipiChoices();
QList<std::pair<int, QString>> satirTipiChoices();

} // namespace documents
