#pragma once
// Helpers shared by the tests of the company database's rules: writing rows the way the
// windows do (key from the table's generator, named parameters) and reading the ledgers
// back as short, comparable texts.
#include "data/dberror.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/testdb.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <functional>

namespace rules {

using data::Database;
using data::Query;
using data::Transaction;

// Fixed keys of the fixture (the template brings DEPO 1, KASA 1 and CARI 1).
enum : int { kDepo2 = 2, kKasa2 = 2, kAlici = 2, kSatici = 3, kP1 = 101, kP2 = 102, kP3 = 103 };

// Row key from the table's own generator, then an insert of the given columns.
inline int insert(Database* db, Transaction* tr, const QString& table, QVariantMap cols)
{
    const int id = Query::scalar(db, tr, QStringLiteral("select gen_id(gen_%1_id, 1) from rdb$database").arg(table)).toInt();
    cols.insert(QStringLiteral("ID"), id);
    QStringList names, params;
    for (auto it = cols.cbegin(); it != cols.cend(); ++it) {
        names << it.key();
        params << QLatin1Char(':') + it.key();
    }
    Query::execute(db, tr, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(u','), params.join(u',')), cols);
    return id;
}

inline void update(Database* db, Transaction* tr, const QString& table, int id, QVariantMap cols)
{
    QStringList sets;
    for (auto it = cols.cbegin(); it != cols.cend(); ++it)
        sets << it.key() + QStringLiteral(" = :") + it.key();
    cols.insert(QStringLiteral("ROW_ID_"), id);
    Query::execute(db, tr, QStringLiteral("update %1 set %2 where id = :ROW_ID_").arg(table, sets.join(u',')), cols);
}

inline QVariantMap row(Database* db, Transaction* tr, const QString& table, int id)
{
    Query q(db, tr, QStringLiteral("select * from %1 where id = :ID").arg(table));
    q.setParam(QStringLiteral("ID"), id);
    q.exec();
    const auto rows = q.fetchAll();
    return rows.isEmpty() ? QVariantMap{} : rows.first();
}

inline int count(Database* db, Transaction* tr, const QString& sql, const QVariantMap& params = {})
{
    return Query::scalar(db, tr, sql, params).toInt();
}

// 30.5 for 30.50, 3 for 3.0000, 999999990 for 999999990.00
inline QString num(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("null");
    QString s = QString::number(v.toDouble(), 'f', 6);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// The named columns of a row as "36 30.51 5.49".
inline QString values(const QVariantMap& r, const QStringList& cols)
{
    QStringList out;
    for (const QString& c : cols)
        out << num(r.value(c));
    return out.join(u' ');
}

inline QStringList select(Database* db, Transaction* tr, const QString& sql, const QVariantMap& params,
                          const std::function<QString(const Query&)>& fmt, bool sorted = true)
{
    Query q(db, tr, sql);
    q.setParams(params);
    q.exec();
    QStringList out;
    while (q.next())
        out << fmt(q);
    if (sorted)
        out.sort();
    return out;
}

// "D1 C 3 30": warehouse, G(iriş)/C(ıkış), quantity, amount. A row whose sides disagree
// with its direction gets a "!" after the side; with expectKind/expectDate set, rows of
// another kind or date say so.
inline QStringList stockRows(Database* db, Transaction* tr, const QString& where, const QVariantMap& params,
                             int expectKind = 0, const QDate& expectDate = {})
{
    return select(db, tr, QStringLiteral("select * from stok_hareket where ") + where, params, [&](const Query& q) {
        const int gc = q.value("GIRIS_CIKIS").toInt();
        const double m = q.value("MIKTAR").toDouble(), t = q.value("TUTAR").toDouble();
        const double gi = q.value("GIRIS").toDouble(), ci = q.value("CIKIS").toDouble();
        const double gt = q.value("GIRIS_TUTAR").toDouble(), ct = q.value("CIKIS_TUTAR").toDouble();
        QString side = gc == 1 ? QStringLiteral("G") : gc == 2 ? QStringLiteral("C") : QStringLiteral("?");
        const bool ok = gc == 1 ? (gi == m && ci == 0 && gt == t && ct == 0) : (ci == m && gi == 0 && ct == t && gt == 0);
        if (!ok)
            side += u'!';
        QString s = QStringLiteral("D%1 %2 %3 %4").arg(q.value("DEPO_ID").toString(), side, num(m), num(t));
        if (expectKind && q.value("TIPI").toInt() != expectKind)
            s += QStringLiteral(" !tipi=") + q.value("TIPI").toString();
        if (expectDate.isValid() && q.value("TARIH").toDate() != expectDate)
            s += QStringLiteral(" !tarih");
        return s;
    });
}

// "C2 B 36": account, B(orç)/A(lacak), amount.
inline QStringList accountRows(Database* db, Transaction* tr, const QString& where, const QVariantMap& params,
                               int expectKind = 0, const QDate& expectDate = {})
{
    return select(db, tr, QStringLiteral("select * from cari_hareket where ") + where, params, [&](const Query& q) {
        const int ba = q.value("BORC_ALACAK").toInt();
        const double t = q.value("TUTAR").toDouble(), b = q.value("BORC").toDouble(), a = q.value("ALACAK").toDouble();
        QString side = ba == 1 ? QStringLiteral("B") : ba == 2 ? QStringLiteral("A") : QStringLiteral("?");
        if (!(ba == 1 ? (b == t && a == 0) : (a == t && b == 0)))
            side += u'!';
        QString s = QStringLiteral("C%1 %2 %3").arg(q.value("CARI_ID").toString(), side, num(t));
        if (expectKind && q.value("TIPI").toInt() != expectKind)
            s += QStringLiteral(" !tipi=") + q.value("TIPI").toString();
        if (expectDate.isValid() && q.value("TARIH").toDate() != expectDate)
            s += QStringLiteral(" !tarih");
        return s;
    });
}

// "K1 GE 100": cash box, GE(lir)/GI(der), amount.
inline QStringList cashRows(Database* db, Transaction* tr, const QString& where, const QVariantMap& params,
                            int expectKind = 0, const QDate& expectDate = {})
{
    return select(db, tr, QStringLiteral("select * from kasa_hareket where ") + where, params, [&](const Query& q) {
        const int gc = q.value("GIRIS_CIKIS").toInt();
        const double t = q.value("TUTAR").toDouble(), ge = q.value("GELIR_TUTAR").toDouble(), gi = q.value("GIDER_TUTAR").toDouble();
        QString side = gc == 1 ? QStringLiteral("GE") : gc == 2 ? QStringLiteral("GI") : QStringLiteral("?");
        if (!(gc == 1 ? (ge == t && gi == 0) : (gi == t && ge == 0)))
            side += u'!';
        QString s = QStringLiteral("K%1 %2 %3").arg(q.value("KASA_ID").toString(), side, num(t));
        if (expectKind && q.value("TIPI").toInt() != expectKind)
            s += QStringLiteral(" !tipi=") + q.value("TIPI").toString();
        if (expectDate.isValid() && q.value("TARIH").toDate() != expectDate)
            s += QStringLiteral(" !tarih");
        return s;
    });
}

inline QStringList sortedList(QStringList l)
{
    l.sort();
    return l;
}

// Accounts, a second warehouse and cash box, and three products:
//   P1 VAT 18: purchase 10 (VAT excluded), sales 12 (included), quick sale 11.80 (included),
//      price 1 13 (included), price 2 14 (excluded), price 3 15 (no state)
//   P2 VAT 8:  purchase 20 (included), sales 30 (excluded), quick sale 25 (no state)
//   P3 without VAT rate or states, sales 5
inline void addFixture(Database* db)
{
    Transaction tr(db);
    Query::execute(db, &tr, "insert into depo (id, depo_kodu, depo_adi) values (2, '02', 'YAN DEPO')");
    Query::execute(db, &tr, "insert into kasa (id, kasa) values (2, 'POS')");
    Query::execute(db, &tr, "insert into cari (id, kodu, unvani) values (2, 'C2', 'ALICI A.Ş.')");
    Query::execute(db, &tr, "insert into cari (id, kodu, unvani) values (3, 'C3', 'SATICI LTD.')");
    Query::execute(db, &tr,
                   "insert into stok (id, stok_kodu, stok_adi, barkod, kdv, alis_fiyat, alis_kdv_durum, satis_fiyat, "
                   "satis_kdv_durum, hizli_satis_fiyat, hizli_satis_kdv_durum, fiyat_1, fiyat_1_kdv_durum, fiyat_2, "
                   "fiyat_2_kdv_durum, fiyat_3, fiyat_3_kdv_durum) "
                   "values (101, 'P1', 'ŞEKER', '1001', 18, 10, 1, 12, 2, 11.80, 2, 13, 2, 14, 1, 15, null)");
    Query::execute(db, &tr,
                   "insert into stok (id, stok_kodu, stok_adi, barkod, kdv, alis_fiyat, alis_kdv_durum, satis_fiyat, "
                   "satis_kdv_durum, hizli_satis_fiyat, hizli_satis_kdv_durum) "
                   "values (102, 'P2', 'ÇAY', '1002', 8, 20, 2, 30, 1, 25, null)");
    Query::execute(db, &tr, "insert into stok (id, stok_kodu, stok_adi, satis_fiyat) values (103, 'P3', 'İNCİR', 5)");
    tr.commit();
}

} // namespace rules
