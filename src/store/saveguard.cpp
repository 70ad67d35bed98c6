#include "store/saveguard.h"

#include "data/query.h"
#include "store/numberformat.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <optional>

namespace store::guard {

namespace {

constexpr int kSalesKinds[] = {72, 74, 80}; // ToptanSatisFatura, SatisFatura, HizliSatis
constexpr int kPurchaseInvoice = 70;

QString quantity(double v) { return NumberFormat::quantity()->format(v).trimmed(); }
QString money(double v) { return NumberFormat::money()->format(v).trimmed(); }

// The row stays locked until the transaction ends. Another till holding it is waited for;
// after `wait` gives up the error says who to wait for, in Turkish.
void lockRow(data::Database* db, data::Transaction* tr, const QString& table, const QVariant& id, const QString& what,
             const RetryWait& wait)
{
    for (int attempt = 1;; ++attempt) {
        try {
            data::Query::scalar(db, tr, QStringLiteral("select id from %1 where id = :ID with lock").arg(table), {{QStringLiteral("ID"), id}});
            return;
        } catch (const data::DbError& e) {
            if (!e.isLockConflict())
                throw;
            if (!wait || !wait(attempt))
                throw data::DbError(QStringLiteral("%1 şu anda başka bir kasada ya da pencerede kaydediliyor; biraz sonra yeniden deneyin.").arg(what),
                                    e.sqlCode(), e.gdsCode());
        }
    }
}

struct Place {
    QString ref;  // the movement's column naming the document
    int islemYeri;
};

std::optional<Place> stockPlace(DocumentTable table)
{
    switch (table) {
    case DocumentTable::Fatura: return Place{QStringLiteral("FATURA_REF"), 3};
    case DocumentTable::Irsaliye: return Place{QStringLiteral("IRSALIYE_REF"), 2};
    case DocumentTable::StokFis: return Place{QStringLiteral("STOK_REF"), 1};
    default: return std::nullopt;
    }
}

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

void checkStock(data::Database* db, data::Transaction* tr, const Place& place, const QVariant& id, Mode m,
                const RetryWait& wait, QList<Finding>& out)
{
    struct Taken {
        QVariant stokId, depoId;
        double miktar;
    };
    QList<Taken> taken;
    {
        data::Query q(db, tr, QStringLiteral("select stok_id, depo_id, sum(cikis - giris) as miktar from stok_hareket "
                                             "where %1 = :ID and islem_yeri = :Y and stok_id is not null "
                                             "group by stok_id, depo_id having sum(cikis - giris) > 0 "
                                             "order by stok_id, depo_id")
                                  .arg(place.ref));
        q.setParam(QStringLiteral("ID"), id);
        q.setParam(QStringLiteral("Y"), place.islemYeri);
        q.exec();
        while (q.next())
            taken.append({q.value(QStringLiteral("STOK_ID")), q.value(QStringLiteral("DEPO_ID")),
                          q.value(QStringLiteral("MIKTAR")).toDouble()});
    }
    QSet<qlonglong> locked;
    for (const Taken& t : taken) {
        // Every till counts a product only while holding its row, in key order (no two tills
        // wait for each other), so the figure below includes whatever was saved before us.
        if (!locked.contains(t.stokId.toLongLong())) {
            lockRow(db, tr, QStringLiteral("stok"), t.stokId, productName(db, tr, t.stokId), wait);
            locked.insert(t.stokId.toLongLong());
        }
        const bool noDepot = t.depoId.isNull();
        const double kalan =
            data::Query::scalar(db, tr,
                                noDepot ? QStringLiteral("select coalesce(sum(giris - cikis), 0) from stok_hareket "
                                                         "where stok_id = :S and depo_id is null")
                                        : QStringLiteral("select coalesce(sum(giris - cikis), 0) from stok_hareket "
                                                         "where stok_id = :S and depo_id = :D"),
                                noDepot ? QVariantMap{{QStringLiteral("S"), t.stokId}}
                                        : QVariantMap{{QStringLiteral("S"), t.stokId}, {QStringLiteral("D"), t.depoId}})
                .toDouble();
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

void checkRisk(data::Database* db, data::Transaction* tr, const QVariant& id, Mode m, const RetryWait& wait,
               QSet<qlonglong>& lockedAccounts, QList<Finding>& out)
{
    const int tipi = data::Query::scalar(db, tr, QStringLiteral("select tipi from fatura where id = :ID"), {{QStringLiteral("ID"), id}}).toInt();
    if (std::find(std::begin(kSalesKinds), std::end(kSalesKinds), tipi) == std::end(kSalesKinds))
        return;
    // What this sale leaves owing: the total less what was paid in cash or by card.
    QList<QPair<QVariant, double>> owing;
    {
        data::Query q(db, tr, QStringLiteral("select cari_id, sum(borc - alacak) as tutar from cari_hareket "
                                             "where fatura_id = :ID and islem_yeri = 2 and cari_id is not null "
                                             "group by cari_id having sum(borc - alacak) > 0 order by cari_id"));
        q.setParam(QStringLiteral("ID"), id);
        q.exec();
        while (q.next())
            owing.append({q.value(QStringLiteral("CARI_ID")), q.value(QStringLiteral("TUTAR")).toDouble()});
    }
    for (const auto& [cariId, tutar] : owing) {
        const QVariant limit = data::Query::scalar(db, tr, QStringLiteral("select risk_limiti from cari where id = :C"),
                                                   {{QStringLiteral("C"), cariId}});
        if (limit.isNull() || limit.toDouble() <= 0)
            continue; // no limit set
        if (!lockedAccounts.contains(cariId.toLongLong())) {
            lockRow(db, tr, QStringLiteral("cari"), cariId, accountName(db, tr, cariId), wait);
            lockedAccounts.insert(cariId.toLongLong());
        }
        const double riskLimit = data::Query::scalar(db, tr, QStringLiteral("select risk_limiti from cari where id = :C"),
                                                     {{QStringLiteral("C"), cariId}})
                                     .toDouble();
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
    // Two tills entering the same supplier's invoice at once: the second waits for the first.
    if (!lockedAccounts.contains(cariId.toLongLong())) {
        lockRow(db, tr, QStringLiteral("cari"), cariId, accountName(db, tr, cariId), wait);
        lockedAccounts.insert(cariId.toLongLong());
    }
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
    out.append({Rule::DuplicateNumber, m,
                QStringLiteral("Aynı belge numarası: %1 carisinin %2 numaralı alış faturası zaten kayıtlı%3.")
                    .arg(accountName(db, tr, cariId), q.value(QStringLiteral("EVRAK_NO")).toString(),
                         tarih.isValid() ? QStringLiteral(" (%1 tarihli)").arg(tarih.toString(QStringLiteral("dd.MM.yyyy"))) : QString())});
}

Mode modeOf(const QVariant& v)
{
    const int i = v.toInt();
    return i == 1 ? Mode::Warn : i == 2 ? Mode::Block : Mode::Allow;
}

} // namespace

QString settingColumn(Rule rule)
{
    switch (rule) {
    case Rule::Stock: return QStringLiteral("UYARI_STOK");
    case Rule::Risk: return QStringLiteral("UYARI_RISK");
    case Rule::DuplicateNumber: return QStringLiteral("UYARI_EVRAK_NO");
    }
    return {};
}

Mode mode(data::Database* db, data::Transaction* tr, Rule rule)
{
    return modeOf(data::Query::scalar(db, tr, QStringLiteral("select first 1 %1 from tanimlar order by id").arg(settingColumn(rule))));
}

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
    QSet<qlonglong> lockedAccounts;
    if (risk != Mode::Allow)
        checkRisk(db, tr, id, risk, wait, lockedAccounts, out);
    if (dup != Mode::Allow)
        checkDuplicateNumber(db, tr, id, dup, wait, lockedAccounts, out);
    return out;
}

QString refusalText(const QList<Finding>& blocking)
{
    QStringList lines{QStringLiteral("Belge kaydedilmedi.")};
    for (const Finding& f : blocking)
        lines << f.text;
    return lines.join(u'\n');
}

QString questionText(const QList<Finding>& warnings)
{
    QStringList lines;
    for (const Finding& f : warnings)
        lines << f.text;
    return lines.join(u'\n') + QStringLiteral("\n\nYine de kaydedilsin mi?");
}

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
