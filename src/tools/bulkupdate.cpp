/*
 * Changes prices, VAT and groups across many STOK rows in SQL, with the database updating a batch
 * of products per statement. priceColumn and the operation number pick the column and the formula,
 * and updatePrices reads the column's scale through columnDecimals so it can round inside the
 * statement. applyPriceOp, explainPriceOp and roundMoney do the matching arithmetic and text on
 * the client. Each writer opens its own transaction, counts only rows whose value really changed,
 * and rolls back and rethrows on failure.
 */
#include "tools/bulkupdate.h"

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"

#include <QStringList>
#include <cmath>

namespace tools::bulk {

// Choice 1 maps to columns[0] (SATIS_FIYAT) and 6 to FIYAT_3; 0, 7 or a negative number give an
// empty string, which updatePrices treats as nothing to do.
QString priceColumn(int choice)
{
    static const char* const columns[] = {"SATIS_FIYAT", "ALIS_FIYAT", "HIZLI_SATIS_FIYAT", "FIYAT_1", "FIYAT_2", "FIYAT_3"};
    return choice >= 1 && choice <= 6 ? QString::fromLatin1(columns[choice - 1]) : QString();
}

// Example: op 1 with p 200 and v 10 gives 200 + 2 × 10 = 220, op 2 gives 180, and op 6 with v 0
// gives nullopt rather than an infinity.
std::optional<double> applyPriceOp(int op, double p, double v)
{
    switch (op) {
    case 1: return p + (p / 100) * v;
    case 2: return p - (p / 100) * v;
    case 3: return p + v;
    case 4: return p * v;
    case 5: return p - v;
    case 6:
        if (v == 0)
            return std::nullopt;
        return p / v;
    case 7: return v;
    default: return std::nullopt;
    }
}

// The texts pair one for one with applyPriceOp's cases; an unknown op gives an empty text.
QString explainPriceOp(int op)
{
    switch (op) {
    case 1: return QStringLiteral("YeniFiyat=Fiyat+((Fiyat/100)*Değer) Olarak Değiştirir.");
    case 2: return QStringLiteral("YeniFiyat=Fiyat-((Fiyat/100)*Değer) Olarak Değiştirir.");
    case 3: return QStringLiteral("YeniFiyat=Fiyat+Değer Olarak Değiştirir.");
    case 4: return QStringLiteral("YeniFiyat=Fiyat*Değer Olarak Değiştirir.");
    case 5: return QStringLiteral("YeniFiyat=Fiyat-Değer Olarak Değiştirir.");
    case 6: return QStringLiteral("YeniFiyat=Fiyat/Değer Olarak Değiştirir.");
    case 7: return QStringLiteral("YeniFiyat=Değer Olarak Değiştirir.");
    default: return {};
    }
}

double roundMoney(double value, int decimals)
{
    // decimals is clamped to 0..6, so the scale is at most 10^6. Example: 2.345 at 2 places scales
    // to about 234.5, the nudge carries it past the half, and the result is 2.35; -2.345 gives
    // -2.35 the same way.
    const double scale = std::pow(10.0, qBound(0, decimals, 6));
    // The nudge keeps 1.005 (stored as 1.00499999...) rounding the way it is written.
    const double scaled = value * scale;
    return std::round(scaled + (scaled >= 0 ? 1e-7 : -1e-7)) / scale;
}

namespace {

// Ids per statement, so one batch binds parameters I0 up to I199.
constexpr int Batch = 200;

} // namespace

int columnDecimals(data::Database* db, const QString& column)
{
    data::Transaction tr(db);
    const QVariant scale = data::Query::scalar(
        db, &tr,
        QStringLiteral("select f.rdb$field_scale from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                       "where rf.rdb$relation_name = 'STOK' and rf.rdb$field_name = :C"),
        {{QStringLiteral("C"), column.toUpper()}});
    tr.commit();
    // The database stores a NUMERIC scale as a negative rdb$field_scale: NUMERIC(18,6) reads -6
    // and yields 6. A column not found reads NULL and falls back to 6. The lookup runs in a short
    // transaction of its own, committed before any update starts.
    return scale.isNull() ? 6 : qBound(0, -scale.toInt(), 18);
}

int updatePrices(data::Database* db, const QList<int>& ids, int choice, int op, double value, QList<int>* changedIds)
{
    if (changedIds)
        changedIds->clear();
    const QString column = priceColumn(choice);
    // Returns 0 with nothing written for an unknown column, no ids, an operation outside 1..7 or a
    // division by 0.
    if (column.isEmpty() || ids.isEmpty() || (op == 6 && value == 0) || op < 1 || op > 7)
        return 0;
    // Worked out by the database, a batch of products a statement: one statement a product took
    // 20 s for 200,000 products. A result NUMERIC(18,6) cannot hold is refused by the database.
    const QString p = QStringLiteral("cast(coalesce(%1, 0) as double precision)").arg(column);
    const QString v = QStringLiteral("cast(:V as double precision)");
    QString formula;
    switch (op) {
    case 1: formula = QStringLiteral("%1 + %1 / 100 * %2").arg(p, v); break;
    case 2: formula = QStringLiteral("%1 - %1 / 100 * %2").arg(p, v); break;
    case 3: formula = QStringLiteral("%1 + %2").arg(p, v); break;
    case 4: formula = QStringLiteral("%1 * %2").arg(p, v); break;
    case 5: formula = QStringLiteral("%1 - %2").arg(p, v); break;
    case 6: formula = QStringLiteral("%1 / %2").arg(p, v); break;
    // Op 7 sets every price to the value itself.
    default: formula = v; break;
    }
    const int decimals = columnDecimals(db, column);
    // At 6 places, op 3 on SATIS_FIYAT becomes round(cast(coalesce(SATIS_FIYAT, 0) as double
    // precision) + cast(:V as double precision), 6).
    const QString rounded = QStringLiteral("round(%1, %2)").arg(formula).arg(decimals);
    data::Transaction tr(db);
    int changed = 0;
    try {
        data::Query q(db, &tr), which(db, &tr);
        // Example: 450 ids run as batches of 200, 200 and 50, with :I0 onward bound anew after
        // clearParams each time.
        for (qsizetype at = 0; at < ids.size(); at += Batch) {
            const qsizetype n = qMin<qsizetype>(Batch, ids.size() - at);
            QStringList marks;
            for (qsizetype i = 0; i < n; ++i)
                marks << QStringLiteral(":I%1").arg(i);
            if (changedIds) { // the ones that will change, read before they do
                // Uses the same predicate as the update, so the ids listed are exactly the rows
                // the update will count.
                which.setSql(QStringLiteral("select id from stok where id in (%3) and %1 is distinct from %2 order by id")
                                 .arg(column, rounded, marks.join(u',')));
                which.clearParams();
                which.setParam(QStringLiteral("V"), value);
                for (qsizetype i = 0; i < n; ++i)
                    which.setParam(QStringLiteral("I%1").arg(i), ids.at(at + i));
                which.exec();
                while (which.next())
                    changedIds->append(which.value(0).toInt());
                which.close();
            }
            // "is distinct from" skips rows already at the new value, NULL included, so
            // affectedRows counts only real changes.
            q.setSql(QStringLiteral("update stok set %1 = %2 where id in (%3) and %1 is distinct from %2")
                         .arg(column, rounded, marks.join(u',')));
            q.clearParams();
            q.setParam(QStringLiteral("V"), value);
            for (qsizetype i = 0; i < n; ++i)
                q.setParam(QStringLiteral("I%1").arg(i), ids.at(at + i));
            q.exec();
            changed += q.affectedRows();
        }
        tr.commit();
    } catch (...) {
        if (tr.isActive())
            tr.rollback();
        if (changedIds)
            changedIds->clear();
        throw;
    }
    return changed;
}

int swapVat(data::Database* db, const QList<int>& ids, double oldRate, double newRate)
{
    if (ids.isEmpty())
        return 0;
    data::Transaction tr(db);
    int changed = 0;
    try {
        data::Query q(db, &tr);
        for (qsizetype at = 0; at < ids.size(); at += Batch) {
            const qsizetype n = qMin<qsizetype>(Batch, ids.size() - at);
            QStringList marks;
            for (qsizetype i = 0; i < n; ++i)
                marks << QStringLiteral(":I%1").arg(i);
            // Example: with old 0 and new 8, a NULL KDV matches through coalesce and becomes 8,
            // while a row already at 8 fails the distinct test and is not counted.
            q.setSql(QStringLiteral("update stok set kdv = :YENI where coalesce(kdv, 0) = :ESKI and kdv is distinct from :YENI "
                                    "and id in (%1)").arg(marks.join(u',')));
            q.clearParams();
            q.setParam(QStringLiteral("YENI"), newRate);
            q.setParam(QStringLiteral("ESKI"), oldRate);
            for (qsizetype i = 0; i < n; ++i)
                q.setParam(QStringLiteral("I%1").arg(i), ids.at(at + i));
            q.exec();
            changed += q.affectedRows();
        }
        tr.commit();
    } catch (...) {
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    return changed;
}

int moveGroup(data::Database* db, const QVariant& from, const QVariant& to)
{
    // A NULL source would match no row in SQL, so the call returns 0 without opening a
    // transaction; a NULL target is allowed and clears the group.
    if (from.isNull())
        return 0;
    data::Transaction tr(db);
    int changed = 0;
    try {
        changed = data::Query::execute(db, &tr,
                                       QStringLiteral("update stok set stok_grup_id = :HEDEF where stok_grup_id = :KAYNAK "
                                                      "and stok_grup_id is distinct from :HEDEF"),
                                       {{QStringLiteral("HEDEF"), to}, {QStringLiteral("KAYNAK"), from}});
        tr.commit();
    } catch (...) {
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    return changed;
}

} // namespace tools::bulk
