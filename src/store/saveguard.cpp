/*
 * Checks a document being saved against the company's three save rules: stock going below zero, an
 * account passing its risk limit, and a purchase invoice number already entered for the same
 * supplier. The result is a refusal, a question to the user, or nothing. enforce calls check,
 * which reads the three modes from the first tanimlar row in one query and runs only the checks
 * not set to Allow; the risk and number checks run only for Fatura. Each check compares what the
 * saving transaction sees with what was last committed, so only what the edit adds is judged.
 * Before counting, a check locks the product or account row, so tills saving at once take turns,
 * and its count includes whatever was saved before.
 */
#include "store/saveguard.h"

#include "data/query.h"
#include "data/transaction.h"
#include "store/numberformat.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace store::guard {

namespace {

constexpr int kSalesKinds[] = {72, 74, 80}; // ToptanSatisFatura, SatisFatura, HizliSatis
constexpr int kPurchaseInvoice = 70;

// The formatter's surrounding blanks are dropped before a figure goes into a message sentence.
QString quantity(double v) { return NumberFormat::quantity()->format(v).trimmed(); }
QString money(double v) { return NumberFormat::money()->format(v).trimmed(); }

// The row stays locked until the transaction ends. Another till holding it is waited for;
// after `wait` gives up the error says who to wait for, in Turkish. `lock` is a prepared
// "select id from <table> where id = :ID with lock", reused for every row of one check.
void lockRow(data::Query& lock, const QVariant& id, const std::function<QString()>& what, const RetryWait& wait)
{
    // `attempt` counts from 1 and is handed to `wait`, which decides whether to try again. Only a
    // lock conflict is retried; any other DbError leaves unchanged. `what` runs only when giving
    // up, so the name lookup costs nothing on success. The new error keeps the original SQL and
    // GDS codes.
    for (int attempt = 1;; ++attempt) {
        try {
            lock.setParam(QStringLiteral("ID"), id);
            lock.exec();
            lock.next();
            lock.close();
            return;
        } catch (const data::DbError& e) {
            // Closed before retrying or rethrowing, so the same prepared query can run again.
            lock.close();
            if (!e.isLockConflict())
                throw;
            if (!wait || !wait(attempt))
                throw data::DbError(QStringLiteral("%1 şu anda başka bir kasada ya da pencerede kaydediliyor; biraz sonra yeniden deneyin.").arg(what()),
                                    e.sqlCode(), e.gdsCode());
        }
    }
}

// What the document looked like when last committed, read beside the saving transaction: an
// edit is judged by what it adds, so a document saved long ago under "İzin ver" can still be
// corrected after the setting changed.
QList<QVariantMap> committedRows(data::Database* db, const QString& sql, const QVariantMap& params)
{
    // A read-only transaction of its own, committed at once, so it sees only committed rows and
    // none of the saving transaction's changes. For a document never saved before it returns no
    // rows, and the whole document counts as new.
    data::Transaction ro(db);
    ro.setReadOnly(true);
    data::Query q(db, &ro, sql);
    q.setParams(params);
    q.exec();
    QList<QVariantMap> rows = q.fetchAll();
    q.close();
    ro.commit();
    return rows;
}

struct Place {
    QString ref;  // the movement's column naming the document
    int islemYeri;
};

// Only these three tables map to a place. For any other table check returns no findings at all,
// including for the rules that are not about stock.
std::optional<Place> stockPlace(DocumentTable table)
{
    switch (table) {
    case DocumentTable::Fatura: return Place{QStringLiteral("FATURA_REF"), 3};
    case DocumentTable::Irsaliye: return Place{QStringLiteral("IRSALIYE_REF"), 2};
    case DocumentTable::StokFis: return Place{QStringLiteral("STOK_REF"), 1};
    default: return std::nullopt;
    }
}

// Gives "name (code)" when there is a code and the name alone when not, for example "Şeker (S01)".
// A missing row gives "#" and the id.
QString productName(data::Database* db, data::Transaction* tr, const QVariant& stokId)
{
    data::Query q(db, tr, QStringLiteral("select stok_kodu, stok_adi from stok where id = :ID"));
    q.setParam(QStringLiteral("ID"), stokId);
    q.exec();
    if (!q.next())
        return QStringLiteral("#%1").arg(stokId.toString());
    const QString kod = q.value(QStringLiteral("STOK_KODU")).toString();
    const QString ad = q.value(QStringLiteral("STOK_ADI")).toString();
    return kod.isEmpty() ? ad : QStringLiteral("%1 (%2)").arg(ad, kod);
}

QString accountName(data::Database* db, data::Transaction* tr, const QVariant& cariId)
{
    data::Query q(db, tr, QStringLiteral("select kodu, unvani from cari where id = :ID"));
    q.setParam(QStringLiteral("ID"), cariId);
    q.exec();
    if (!q.next())
        return QStringLiteral("#%1").arg(cariId.toString());
    const QString kod = q.value(QStringLiteral("KODU")).toString();
    const QString ad = q.value(QStringLiteral("UNVANI")).toString();
    return kod.isEmpty() ? ad : QStringLiteral("%1 (%2)").arg(ad, kod);
}

// Takes, per product and depot, what the document moves out net of what it moves in, keeping only
// positive amounts. It flags a pair only when the remaining stock in that depot would be below
// zero after the document.
void checkStock(data::Database* db, data::Transaction* tr, const Place& place, const QVariant& id, Mode m,
                const RetryWait& wait, QList<Finding>& out)
{
    struct Taken {
        QVariant stokId, depoId;
        double miktar;
    };
    const QString sql = QStringLiteral("select stok_id, depo_id, sum(cikis - giris) as miktar from stok_hareket "
                                       "where %1 = :ID and islem_yeri = :Y and stok_id is not null "
                                       "group by stok_id, depo_id having sum(cikis - giris) > 0 "
                                       "order by stok_id, depo_id")
                            .arg(place.ref);
    const QVariantMap params{{QStringLiteral("ID"), id}, {QStringLiteral("Y"), place.islemYeri}};
    // Joins the two ids into one hash key; a product with no depot gets "-", for example "12/-".
    const auto key = [](const QVariant& stokId, const QVariant& depoId) {
        return QStringLiteral("%1/%2").arg(stokId.toString(), depoId.isNull() ? QStringLiteral("-") : depoId.toString());
    };
    QHash<QString, double> before;
    for (const QVariantMap& r : committedRows(db, sql, params))
        before.insert(key(r.value(QStringLiteral("STOK_ID")), r.value(QStringLiteral("DEPO_ID"))), r.value(QStringLiteral("MIKTAR")).toDouble());
    QList<Taken> taken;
    {
        data::Query q(db, tr, sql);
        q.setParams(params);
        q.exec();
        while (q.next()) {
            const Taken t{q.value(QStringLiteral("STOK_ID")), q.value(QStringLiteral("DEPO_ID")), q.value(QStringLiteral("MIKTAR")).toDouble()};
            // A pair missing from the committed rows reads as 0, so on a new document every
            // positive take qualifies. If the committed document took 5 and the edit takes 7, it
            // is checked; if it still takes 5, it is skipped.
            if (t.miktar > before.value(key(t.stokId, t.depoId)) + 1e-9) // takes more than it did
                taken.append(t);
        }
    }
    if (taken.isEmpty())
        return;
    // Prepared once per check: a sale of many lines pays one prepare, not one per line.
    data::Query lock(db, tr, QStringLiteral("select id from stok where id = :ID with lock"));
    data::Query inDepot(db, tr, QStringLiteral("select coalesce(sum(giris - cikis), 0) from stok_hareket where stok_id = :S and depo_id = :D"));
    data::Query noDepotSum(db, tr, QStringLiteral("select coalesce(sum(giris - cikis), 0) from stok_hareket where stok_id = :S and depo_id is null"));
    // A product taken from several depots is locked once; a second lock on the same row in the
    // same transaction would only cost a round trip.
    QSet<qlonglong> locked;
    for (const Taken& t : taken) {
        // Every till counts a product only while holding its row, in key order (no two tills
        // wait for each other), so the figure below includes whatever was saved before us.
        if (!locked.contains(t.stokId.toLongLong())) {
            lockRow(lock, t.stokId, [&] { return productName(db, tr, t.stokId); }, wait);
            locked.insert(t.stokId.toLongLong());
        }
        const bool noDepot = t.depoId.isNull();
        // A row without a depot needs its own statement, since "depo_id = :D" never matches NULL.
        data::Query& sum = noDepot ? noDepotSum : inDepot;
        sum.setParam(QStringLiteral("S"), t.stokId);
        if (!noDepot)
            sum.setParam(QStringLiteral("D"), t.depoId);
        sum.exec();
        sum.next();
        // Remaining stock as the saving transaction sees it, this document's movements included.
        // If the depot holds 3 and the document takes 5, kalan is -2 and the message reads mevcut
        // 3, bu belgede 5, kalan -2. The 1e-9 margin keeps rounding noise from flagging an exact
        // zero.
        const double kalan = sum.value(0).toDouble();
        sum.close();
        if (kalan >= -1e-9)
            continue;
        const QString depo = noDepot ? QStringLiteral("depo belirtilmemiş")
                                     : QStringLiteral("depo ") + data::Query::scalar(db, tr, QStringLiteral("select depo_adi from depo where id = :D"),
                                                                                    {{QStringLiteral("D"), t.depoId}})
                                                                     .toString();
        out.append({Rule::Stock, m,
                    QStringLiteral("Yetersiz stok: %1, %2: mevcut %3, bu belgede %4, kalan %5.")
                        .arg(productName(db, tr, t.stokId), depo, quantity(kalan + t.miktar), quantity(t.miktar), quantity(kalan))});
    }
}

// Runs only for the sales kinds. Per account, it compares what this sale leaves owing with what
// the committed sale left owing.
void checkRisk(data::Database* db, data::Transaction* tr, const QVariant& id, Mode m, const RetryWait& wait,
               QSet<qlonglong>& lockedAccounts, QList<Finding>& out)
{
    const int tipi = data::Query::scalar(db, tr, QStringLiteral("select tipi from fatura where id = :ID"), {{QStringLiteral("ID"), id}}).toInt();
    if (std::find(std::begin(kSalesKinds), std::end(kSalesKinds), tipi) == std::end(kSalesKinds))
        return;
    // What this sale leaves owing: the total less what was paid in cash or by card.
    const QString sql = QStringLiteral("select cari_id, sum(borc - alacak) as tutar from cari_hareket "
                                       "where fatura_id = :ID and islem_yeri = 2 and cari_id is not null "
                                       "group by cari_id having sum(borc - alacak) > 0 order by cari_id");
    QHash<qlonglong, double> before;
    for (const QVariantMap& r : committedRows(db, sql, {{QStringLiteral("ID"), id}}))
        before.insert(r.value(QStringLiteral("CARI_ID")).toLongLong(), r.value(QStringLiteral("TUTAR")).toDouble());
    QList<QPair<QVariant, double>> owing;
    {
        data::Query q(db, tr, sql);
        q.setParam(QStringLiteral("ID"), id);
        q.exec();
        while (q.next()) {
            const QVariant cariId = q.value(QStringLiteral("CARI_ID"));
            const double tutar = q.value(QStringLiteral("TUTAR")).toDouble();
            // A margin of 0.004 keeps rounding from counting as more owing. An account missing
            // from the committed rows reads as 0.
            if (tutar > before.value(cariId.toLongLong()) + 0.004) // leaves more owing than it did
                owing.append({cariId, tutar});
        }
    }
    for (const auto& [cariId, tutar] : owing) {
        const QVariant limit = data::Query::scalar(db, tr, QStringLiteral("select risk_limiti from cari where id = :C"),
                                                   {{QStringLiteral("C"), cariId}});
        // Accounts with no limit are skipped before locking, so saving to them never waits on
        // another till.
        if (limit.isNull() || limit.toDouble() <= 0)
            continue; // no limit set
        if (!lockedAccounts.contains(cariId.toLongLong())) {
            data::Query lock(db, tr, QStringLiteral("select id from cari where id = :ID with lock"));
            lockRow(lock, cariId, [&] { return accountName(db, tr, cariId); }, wait);
            lockedAccounts.insert(cariId.toLongLong());
        }
        // The limit is read again under the lock, so a limit changed while waiting is the one
        // compared, and the <= 0 test below covers a limit removed in the meantime.
        const double riskLimit = data::Query::scalar(db, tr, QStringLiteral("select risk_limiti from cari where id = :C"),
                                                     {{QStringLiteral("C"), cariId}})
                                     .toDouble();
        // The account's whole balance as the saving transaction sees it, this sale included. With
        // limit 1000, an earlier balance of 900 and 150 owing from this sale, bakiye is 1050 and a
        // finding follows.
        const double bakiye = data::Query::scalar(db, tr, QStringLiteral("select coalesce(sum(borc - alacak), 0) from cari_hareket where cari_id = :C"),
                                                  {{QStringLiteral("C"), cariId}})
                                  .toDouble();
        if (riskLimit <= 0 || bakiye <= riskLimit + 0.004)
            continue;
        out.append({Rule::Risk, m,
                    QStringLiteral("Risk limiti aşılıyor: %1: limit %2, bu belgeyle bakiye %3 (bu belge %4).")
                        .arg(accountName(db, tr, cariId), money(riskLimit), money(bakiye), money(tutar))});
    }
}

// Applies only to a purchase invoice with a positive account id and a non-blank number. It flags
// another purchase invoice from the same supplier whose number matches, ignoring case and
// surrounding blanks.
void checkDuplicateNumber(data::Database* db, data::Transaction* tr, const QVariant& id, Mode m, const RetryWait& wait,
                          QSet<qlonglong>& lockedAccounts, QList<Finding>& out)
{
    data::Query h(db, tr, QStringLiteral("select tipi, cari_id, evrak_no from fatura where id = :ID"));
    h.setParam(QStringLiteral("ID"), id);
    h.exec();
    if (!h.next() || h.value(QStringLiteral("TIPI")).toInt() != kPurchaseInvoice)
        return;
    const QVariant cariId = h.value(QStringLiteral("CARI_ID"));
    const QString evrakNo = h.value(QStringLiteral("EVRAK_NO")).toString().trimmed();
    if (cariId.isNull() || cariId.toLongLong() <= 0 || evrakNo.isEmpty())
        return;
    // Saved before with this supplier and number: whatever clash there is was there already.
    const QList<QVariantMap> was = committedRows(db, QStringLiteral("select cari_id, evrak_no from fatura where id = :ID and tipi = :T"),
                                                 {{QStringLiteral("ID"), id}, {QStringLiteral("T"), kPurchaseInvoice}});
    // The committed row must have both the same supplier and the same number; changing either one
    // runs the check again.
    if (!was.isEmpty() && was.first().value(QStringLiteral("CARI_ID")) == cariId
        && was.first().value(QStringLiteral("EVRAK_NO")).toString().trimmed().compare(evrakNo, Qt::CaseInsensitive) == 0)
        return;
    // Two tills entering the same supplier's invoice at once: the second waits for the first.
    if (!lockedAccounts.contains(cariId.toLongLong())) {
        data::Query lock(db, tr, QStringLiteral("select id from cari where id = :ID with lock"));
        lockRow(lock, cariId, [&] { return accountName(db, tr, cariId); }, wait);
        lockedAccounts.insert(cariId.toLongLong());
    }
    // The invoice itself is excluded. When several clash, the earliest by date, then by id, is
    // reported.
    data::Query q(db, tr, QStringLiteral("select first 1 evrak_no, tarih from fatura where cari_id = :C and tipi = :T "
                                         "and id <> :ID and upper(trim(evrak_no)) = upper(:E) order by tarih, id"));
    q.setParam(QStringLiteral("C"), cariId);
    q.setParam(QStringLiteral("T"), kPurchaseInvoice);
    q.setParam(QStringLiteral("ID"), id);
    q.setParam(QStringLiteral("E"), evrakNo);
    q.exec();
    if (!q.next())
        return;
    const QDate tarih = q.value(QStringLiteral("TARIH")).toDate();
    // The date part is left out when the stored date is not valid.
    out.append({Rule::DuplicateNumber, m,
                QStringLiteral("Aynı belge numarası: %1 carisinin %2 numaralı alış faturası zaten kayıtlı%3.")
                    .arg(accountName(db, tr, cariId), q.value(QStringLiteral("EVRAK_NO")).toString(),
                         tarih.isValid() ? QStringLiteral(" (%1 tarihli)").arg(tarih.toString(QStringLiteral("dd.MM.yyyy"))) : QString())});
}

// 1 is Warn and 2 is Block; anything else, NULL included (toInt gives 0), is Allow.
Mode modeOf(const QVariant& v)
{
    const int i = v.toInt();
    return i == 1 ? Mode::Warn : i == 2 ? Mode::Block : Mode::Allow;
}

} // namespace

// The tanimlar column holding each rule's mode. An enum value outside the three cases gives an
// empty name.
QString settingColumn(Rule rule)
{
    switch (rule) {
    case Rule::Stock: return QStringLiteral("UYARI_STOK");
    case Rule::Risk: return QStringLiteral("UYARI_RISK");
    case Rule::DuplicateNumber: return QStringLiteral("UYARI_EVRAK_NO");
    }
    return {};
}

// Reads one rule's mode from the tanimlar row with the lowest id. With no row the value is NULL,
// and the mode is Allow.
Mode mode(data::Database* db, data::Transaction* tr, Rule rule)
{
    return modeOf(data::Query::scalar(db, tr, QStringLiteral("select first 1 %1 from tanimlar order by id").arg(settingColumn(rule))));
}

// A null id, or a table with no stock place, gives no findings. With no tanimlar row all three
// modes stay Allow and nothing is queried further.
QList<Finding> check(data::Database* db, data::Transaction* tr, DocumentTable table, const QVariant& id, const RetryWait& wait)
{
    QList<Finding> out;
    if (id.isNull())
        return out;
    const auto place = stockPlace(table);
    if (!place)
        return out;
    // One read of the three settings: a company that allows everything pays for nothing more.
    Mode stock = Mode::Allow, risk = Mode::Allow, dup = Mode::Allow;
    {
        data::Query q(db, tr, QStringLiteral("select first 1 %1, %2, %3 from tanimlar order by id")
                                  .arg(settingColumn(Rule::Stock), settingColumn(Rule::Risk), settingColumn(Rule::DuplicateNumber)));
        q.exec();
        if (q.next()) {
            stock = modeOf(q.value(settingColumn(Rule::Stock)));
            risk = modeOf(q.value(settingColumn(Rule::Risk)));
            dup = modeOf(q.value(settingColumn(Rule::DuplicateNumber)));
        }
    }
    if (stock != Mode::Allow)
        checkStock(db, tr, *place, id, stock, wait, out);
    if (table != DocumentTable::Fatura)
        return out;
    // Shared by the risk and number checks, so an account locked by one is not locked again by the
    // other.
    QSet<qlonglong> lockedAccounts;
    if (risk != Mode::Allow)
        checkRisk(db, tr, id, risk, wait, lockedAccounts, out);
    if (dup != Mode::Allow)
        checkDuplicateNumber(db, tr, id, dup, wait, lockedAccounts, out);
    return out;
}

// A heading line, then each blocking finding's text on its own line.
QString refusalText(const QList<Finding>& blocking)
{
    QStringList lines{QStringLiteral("Belge kaydedilmedi.")};
    for (const Finding& f : blocking)
        lines << f.text;
    return lines.join(u'\n');
}

// The warnings one per line, then a blank line and the question.
QString questionText(const QList<Finding>& warnings)
{
    QStringList lines;
    for (const Finding& f : warnings)
        lines << f.text;
    return lines.join(u'\n') + QStringLiteral("\n\nYine de kaydedilsin mi?");
}

// Any Block finding refuses the save outright, and the warnings are then never asked about. With
// no `ask` given, warnings throw Declined.
void enforce(data::Database* db, data::Transaction* tr, DocumentTable table, const QVariant& id, const RetryWait& wait, const Ask& ask)
{
    const QList<Finding> findings = check(db, tr, table, id, wait);
    QList<Finding> blocking, warnings;
    for (const Finding& f : findings)
        (f.mode == Mode::Block ? blocking : warnings).append(f);
    if (!blocking.isEmpty())
        throw Refused(refusalText(blocking));
    // Asked while the rows stay locked: what the user agrees to is what is saved.
    if (!warnings.isEmpty() && !(ask && ask(questionText(warnings))))
        throw Declined();
}

} // namespace store::guard
