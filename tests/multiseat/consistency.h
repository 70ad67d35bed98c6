/*
 * Reads a company database once, in a single transaction, and checks every FATURA row above the
 * given baseline. One query gathers each sale's receipt number, total, and counts and sums over
 * its lines, stock movements, payment rows and cash movements, and each mismatch is added to
 * faults. The collected receipt numbers are then checked for duplicates, and four dependent tables
 * are checked for rows whose sale or line is missing. Finally the counter in tanimlar is compared
 * with the newest receipt number. The count of sales and their receipt numbers are returned
 * alongside the faults.
 */
#pragma once
// What a company database must look like whatever happened to the tills writing it: every
// quick sale whole (header with its receipt number, lines, payment rows, stock and cash
// movements) or absent, no receipt number twice, the counter at the last number used.
#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"

#include <QStringList>
#include <QVariant>

namespace multiseat {

// Each entry in faults names one broken rule for one sale or for the whole database, so an empty
// list means the audit found nothing wrong.
struct Audit {
    QStringList faults;
    int sales = 0;          // paid quick sales beyond the baseline
    QStringList receipts;   // their numbers, oldest first
};

// Runs one statement inside the caller's transaction and returns every row as a map of column name
// to value. The query is closed before the rows are returned, so the caller keeps only the copied
// maps.
inline QList<QVariantMap> rowsOf(data::Database* db, data::Transaction* tr, const QString& sql, const QVariantMap& params = {})
{
    data::Query q(db, tr, sql);
    q.setParams(params);
    q.exec();
    QList<QVariantMap> r = q.fetchAll();
    q.close();
    return r;
}

// `baseline`: the highest FATURA id before the tills started.
inline Audit audit(data::Database* db, int baseline)
{
    Audit a;
    // Every read below goes through this one transaction, which is committed just before the
    // result is returned.
    data::Transaction tr(db);
    const QVariantMap b{{QStringLiteral("B"), baseline}};
    // For each sale, the subqueries work out several figures. lines is its invoice lines. stock is
    // those lines that have a stock movement with islem_yeri 3 pointing at the line's own id.
    // parts is its payment rows and paid is their sum. cash is the part of paid with a kasa_id.
    // box is the net gelir minus gider of its cash movements.
    const QList<QVariantMap> sales = rowsOf(db, &tr,
                                            QStringLiteral("select f.id, f.fis_no, f.genel_toplam, "
                                                           "(select count(*) from fatura_satir s where s.fatura_id = f.id) lines, "
                                                           "(select count(*) from fatura_satir s where s.fatura_id = f.id and exists (select 1 from stok_hareket h "
                                                           "where h.islem_yeri = 3 and h.fatura_id = s.id)) stock, "
                                                           "(select count(*) from kapali_fatura k where k.fatura_id = f.id) parts, "
                                                           "(select coalesce(sum(k.tutar), 0) from kapali_fatura k where k.fatura_id = f.id) paid, "
                                                           "(select coalesce(sum(k.tutar), 0) from kapali_fatura k where k.fatura_id = f.id and k.kasa_id is not null) cash, "
                                                           "(select coalesce(sum(c.gelir_tutar - c.gider_tutar), 0) from kasa_hareket c where c.fatura_id = f.id) box "
                                                           "from fatura f where f.id > :B order by f.id"),
                                            b);
    for (const QVariantMap& s : sales) {
        // The map keys are read in upper case (ID, FIS_NO, LINES), so the rows must carry the
        // column and alias names the way the server reports them.
        const QString id = s.value(QStringLiteral("ID")).toString();
        const QString fis = s.value(QStringLiteral("FIS_NO")).toString();
        // Each fault reads as "fatura <id> (<receipt number>): <what>". A sale may add several
        // faults.
        auto fault = [&](const QString& what) { a.faults << QStringLiteral("fatura %1 (%2): %3").arg(id, fis, what); };
        if (fis.isEmpty())
            fault(QStringLiteral("no receipt number (an unpaid sale was committed)"));
        if (s.value(QStringLiteral("LINES")).toInt() == 0)
            fault(QStringLiteral("no lines"));
        if (s.value(QStringLiteral("STOCK")).toInt() != s.value(QStringLiteral("LINES")).toInt())
            fault(QStringLiteral("%1 lines but %2 stock movements").arg(s.value(QStringLiteral("LINES")).toInt()).arg(s.value(QStringLiteral("STOCK")).toInt()));
        if (s.value(QStringLiteral("PARTS")).toInt() == 0)
            fault(QStringLiteral("no payment rows"));
        // Differences up to 0.005 count as rounding. A sale of 10.00 paid as 9.996 passes, while
        // 9.99 is reported.
        if (qAbs(s.value(QStringLiteral("PAID")).toDouble() - s.value(QStringLiteral("GENEL_TOPLAM")).toDouble()) > 0.005)
            fault(QStringLiteral("paid %1 of %2").arg(s.value(QStringLiteral("PAID")).toDouble()).arg(s.value(QStringLiteral("GENEL_TOPLAM")).toDouble()));
        if (qAbs(s.value(QStringLiteral("CASH")).toDouble() - s.value(QStringLiteral("BOX")).toDouble()) > 0.005)
            fault(QStringLiteral("cash %1 but the box moved %2").arg(s.value(QStringLiteral("CASH")).toDouble()).arg(s.value(QStringLiteral("BOX")).toDouble()));
        // The receipt number is collected even when it is empty. Two empty numbers therefore also
        // count as a duplicate below.
        a.receipts << fis;
    }
    a.sales = int(sales.size());
    // removeDuplicates returns how many entries it dropped and leaves one of each. For example,
    // ["101", "102", "102"] drops one and adds the fault, leaving ["101", "102"] for the counter
    // check.
    if (a.receipts.removeDuplicates() > 0)
        a.faults << QStringLiteral("a receipt number used twice");
    // Rows of sales that are not there.
    // (An invoice line's stock movement carries the line's key in FATURA_ID.)
    for (const char* t : {"fatura_satir", "kapali_fatura", "kasa_hareket", "stok_hareket"}) {
        // Stock movements are matched against fatura_satir ids rather than fatura ids, and only
        // those with islem_yeri 3. For them the baseline is bound as 0, because line ids are not
        // comparable with the invoice baseline, so every such movement in the database is checked.
        const bool line = qstrcmp(t, "stok_hareket") == 0;
        const int orphans = data::Query::scalar(db, &tr,
                                                QStringLiteral("select count(*) from %1 x where x.fatura_id > :B %2 and not exists "
                                                               "(select 1 from %3 f where f.id = x.fatura_id)")
                                                    .arg(QLatin1String(t),
                                                         line ? QStringLiteral("and x.islem_yeri = 3") : QString(),
                                                         line ? QStringLiteral("fatura_satir") : QStringLiteral("fatura")),
                                                line ? QVariantMap{{QStringLiteral("B"), 0}} : b)
                                .toInt();
        // A nonzero count adds one fault naming the table and how many of its rows point at a
        // missing sale or line.
        if (orphans)
            a.faults << QStringLiteral("%1 rows of %2 without their sale").arg(orphans).arg(QLatin1String(t));
    }
    // The counter stands at the newest number used.
    if (!a.receipts.isEmpty()) {
        // The counter comes from the tanimlar row with the lowest id.
        const QString counter = data::Query::scalar(db, &tr, QStringLiteral("select first 1 hizli_satis_no from tanimlar order by id")).toString();
        QString newest;
        // The longer string wins, and strings of equal length are compared as text. For receipt
        // numbers made of digits with no leading zeros, this picks the highest number, so "100"
        // beats "99".
        for (const QString& r : a.receipts)
            if (r.size() > newest.size() || (r.size() == newest.size() && r > newest))
                newest = r;
        // The comparison is between strings, so a counter of "0100" would not match a newest
        // receipt of "100".
        if (counter != newest)
            a.faults << QStringLiteral("counter at %1, newest receipt %2").arg(counter, newest);
    }
    tr.commit();
    return a;
}

} // namespace multiseat
