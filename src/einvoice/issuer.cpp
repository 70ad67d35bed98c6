/*
 * Reads a saved invoice, with its buyer card, the returned original and its lines, into an
 * Invoice. Issuing then checks it, takes the next number from a counter kept per prefix and year,
 * writes the UBL file and marks the row, all in one transaction. An Issuer prepares its statements
 * once, in Statements around a single Transaction, and reuses them for every invoice, so issue
 * calls on one Issuer run one at a time. read serves both load, which builds fresh queries on the
 * caller's transaction, and issue, which uses the prepared ones. Lock conflicts with other tills
 * are retried a bounded number of times.
 */
#include "issuer.h"

#include "checkdigits.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/transaction.h"
#include "store/codes.h"
#include "store/datamodule_firma.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QUuid>

namespace einvoice {

namespace {

// Amounts become whole kuruş so that sums stay exact: 19.99 becomes 1999.
qint64 kurus(const QVariant& v) { return qRound64(v.toDouble() * 100); }
QString text(const QVariant& v) { return v.toString().trimmed(); }

// A person given only as one name: the last word is the family name.
void splitName(Party& p)
{
    // Organisations, and persons who already have both name parts, are left alone. A person given
    // as a single word keeps empty parts, which problems() reports. For example, the name "A B C"
    // gives first name "A B" and family name "C".
    if (!p.isPerson() || (!p.firstName.isEmpty() && !p.familyName.isEmpty()))
        return;
    const QStringList words = p.name.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return;
    p.familyName = words.last();
    p.firstName = words.mid(0, words.size() - 1).join(u' ');
}

} // namespace

Company companyFromRegistry()
{
    Company c;
    TFrm_DataModule_Firma* firma = TFrm_DataModule_Firma::instance();
    // Without the company module or an open registry table, the Company stays empty. The empty
    // identifier and prefixes then show up as problems at issue time rather than failing here.
    if (!firma || !firma->Tbl_Firmalar->isOpen())
        return c;
    auto v = [firma](const char* column) { return text(firma->Tbl_Firmalar->value(QString::fromLatin1(column))); };
    c.party.id = v("VERGI_NO");
    c.party.name = v("UNVANI");
    c.party.firstName = v("ADI");
    c.party.familyName = v("SOYADI");
    c.party.taxOffice = v("VERGI_DAIRESI");
    // Trimming drops the joining space when the second address line is empty.
    c.party.street = (v("ADRES_1") + u' ' + v("ADRES_2")).trimmed();
    c.party.district = v("ILCE");
    c.party.city = v("IL");
    c.party.country = v("ULKE");
    c.efaturaPrefix = v("EFATURA_ONEK");
    c.earsivPrefix = v("EARSIV_ONEK");
    return c;
}

bool isIssuableKind(int tipi)
{
    using namespace codes::Tipi;
    // issue() refuses any other kind with a problem line, after reading the invoice but before a
    // number is taken.
    return tipi == ToptanSatisFatura || tipi == SatisFatura || tipi == HizliSatis || tipi == ToptanSatisIadeFatura
           || tipi == SatisIadeFatura || tipi == HizliSatisIade;
}

namespace {
// The buyer card's columns get a c_ prefix and the returned original's an o_ prefix, so read() can
// tell them from the invoice's own columns. Both joins are left joins, so a missing card or
// original gives nulls, not a missing row.
const char* kHeadSql =
    "select f.*, c.unvani as c_unvani, c.adres as c_adres, c.adres_devami as c_adres_devami, "
    "c.vergi_dairesi as c_vergi_dairesi, c.vergi_no as c_vergi_no, c.ilce as c_ilce, c.sehir as c_sehir, "
    "c.ulke as c_ulke, c.adi as c_adi, c.soyadi as c_soyadi, c.efatura_mukellefi as c_mukellef, "
    "c.efatura_etiket as c_etiket, o.efatura_no as o_efatura_no, o.evrak_no as o_evrak_no, o.tarih as o_tarih "
    "from fatura f left join cari c on c.id = f.cari_id left join fatura o on o.id = f.iade_fatura_id "
    "where f.id = :ID";
// The unit is matched by name, ignoring case; when several unit rows share a name, the one with
// the lowest id supplies the UN/ECE code. Lines come back in id order, which becomes their
// numbering in the file.
const char* kLinesSql =
    "select fs.*, s.stok_adi, s.kdv_muafiyet_kodu, b.unece_kodu from fatura_satir fs "
    "left join stok s on s.id = fs.stok_id "
    "left join birim b on b.id = (select first 1 b2.id from birim b2 where upper(b2.birim) = upper(s.birim) order by b2.id) "
    "where fs.fatura_id = :ID order by fs.id";
} // namespace

// All seven statements run inside the one transaction tr. Committing or rolling it back therefore
// covers the row lock, the counter change and the issued mark together. The lock and counter
// selects take row locks that last until that transaction ends.
struct Issuer::Statements {
    explicit Statements(data::Database* db)
        : tr(db)
        , lock(db, &tr, "select tipi from fatura where id = :ID with lock")
        , head(db, &tr, kHeadSql)
        , lines(db, &tr, kLinesSql)
        , counter(db, &tr, "select id, sira from efatura_sayac where onek = :O and yil = :Y with lock")
        , counterUpdate(db, &tr, "update efatura_sayac set sira = :S where id = :ID")
        , counterInsert(db, &tr,
                        "insert into efatura_sayac (id, onek, yil, sira) values (gen_id(gen_efatura_sayac_id, 1), :O, :Y, 1)")
        , mark(db, &tr,
               "update fatura set efatura_profil = :P, efatura_no = :N, ettn = :E, efatura_tarihi = :T, "
               "efatura_dosya = :D where id = :ID")
    {
    }
    data::Transaction tr;
    data::Query lock, head, lines, counter, counterUpdate, counterInsert, mark;
};

Issuer::Issuer(data::Database* db, Company company)
    : m_db(db), m_company(std::move(company)), m_st(std::make_unique<Statements>(db))
{
}

Issuer::~Issuer() = default;

std::optional<Invoice> Issuer::load(int faturaId, data::Transaction* tr) const
{
    // Fresh queries on the caller's transaction leave the prepared statements and the Issuer's own
    // transaction untouched, which is why this method can be const.
    data::Query h(m_db, tr, kHeadSql);
    data::Query l(m_db, tr, kLinesSql);
    bool found = false;
    Invoice inv = read(h, l, faturaId, &found);
    if (!found)
        return std::nullopt;
    return inv;
}

Invoice Issuer::read(data::Query& h, data::Query& l, int faturaId, bool* found) const
{
    // The head query is closed on both paths, before returning empty or before the lines are read.
    h.setParam("ID", faturaId);
    h.exec();
    *found = h.next();
    if (!*found) {
        h.close();
        return {};
    }
    Invoice inv;
    inv.id = faturaId;
    inv.evrakNo = text(h.value("EVRAK_NO"));
    const int tipi = h.value("TIPI").toInt();
    using namespace codes::Tipi;
    inv.isReturn = tipi == ToptanSatisIadeFatura || tipi == SatisIadeFatura || tipi == HizliSatisIade;
    inv.number = text(h.value("EFATURA_NO"));
    inv.ettn = text(h.value("ETTN"));
    inv.date = h.value("TARIH").toDate();
    inv.time = h.value("SAAT").toTime();
    // A missing time becomes midnight, so IssueTime is always a valid HH:mm:ss.
    if (!inv.time.isValid())
        inv.time = QTime(0, 0);
    inv.supplier = m_company.party;
    splitName(inv.supplier);

    // What the invoice itself says about its buyer comes first; the card fills the rest.
    auto either = [&](const char* own, const char* card) {
        const QString v = text(h.value(own));
        return v.isEmpty() ? text(h.value(card)) : v;
    };
    Party& c = inv.customer;
    c.name = either("UNVANI", "C_UNVANI");
    // Spaces are stripped so that an identifier typed in groups still gets the length-based choice
    // between the VKN and TCKN checks.
    c.id = either("VERGI_NO", "C_VERGI_NO").remove(u' ');
    c.taxOffice = either("VERGI_DAIRESI", "C_VERGI_DAIRESI");
    c.street = (either("ADRES", "C_ADRES") + u' ' + either("ADRES_DEVAMI", "C_ADRES_DEVAMI")).trimmed();
    c.district = text(h.value("C_ILCE"));
    c.city = text(h.value("C_SEHIR"));
    c.country = text(h.value("C_ULKE"));
    c.firstName = text(h.value("C_ADI"));
    c.familyName = text(h.value("C_SOYADI"));
    c.alias = text(h.value("C_ETIKET"));
    const QString flag = text(h.value("C_MUKELLEF"));
    // The card flag counts as set for "True" in any case, or for "1". Anything else, empty
    // included, means not registered.
    c.registered = flag.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || flag == QLatin1String("1");
    // Only an unregistered buyer without an identifier gets the placeholder TCKN. A registered one
    // keeps the empty id, which problems() reports.
    if (c.id.isEmpty() && !c.registered)
        c.id = kUnknownBuyerTckn;
    splitName(c);

    inv.docDiscountRate = h.value("ALT_ISK_ORAN").toDouble();
    inv.base = kurus(h.value("MATRAH"));
    inv.vatTotal = kurus(h.value("KDV_TOPLAM"));
    inv.withheld = kurus(h.value("TEVKIFAT"));
    inv.rounding = kurus(h.value("YUVARLA"));
    inv.payable = kurus(h.value("GENEL_TOPLAM"));
    const double pay = h.value("TEVKIFAT_PAY").toDouble(), payda = h.value("TEVKIFAT_PAYDA").toDouble();
    // The withholding share is kept only when it is a whole percent. For example, 7/10 gives 70,
    // while 2/3 gives 66.67 and so 0, which problems() then refuses.
    if (inv.withheld != 0 && payda > 0) {
        const double pct = pay * 100 / payda;
        inv.withholdingPercent = qAbs(pct - qRound(pct)) < 1e-9 ? qRound(pct) : 0;
    }
    inv.withholdingCode = text(h.value("TEVKIFAT_KODU"));
    inv.originalNumber = text(h.value("O_EFATURA_NO"));
    // When the original was never issued electronically, the reference falls back to its document
    // number.
    if (inv.originalNumber.isEmpty())
        inv.originalNumber = text(h.value("O_EVRAK_NO"));
    inv.originalDate = h.value("O_TARIH").toDate();
    const QString stored = text(h.value("EFATURA_PROFIL"));
    // Before issuing, a registered buyer gets TEMELFATURA unless TICARIFATURA was stored, and an
    // unregistered one gets EARSIVFATURA.
    if (!inv.number.isEmpty() && !stored.isEmpty())
        inv.profile = stored; // issued: as it went out, whatever the card says today
    else if (c.registered)
        inv.profile = stored == QLatin1String("TICARIFATURA") ? stored : QStringLiteral("TEMELFATURA");
    else
        inv.profile = QStringLiteral("EARSIVFATURA");
    h.close();

    l.setParam("ID", faturaId);
    l.exec();
    while (l.next()) {
        Line line;
        line.name = text(l.value("STOK_ADI"));
        // A line without a stock name takes its description as the name.
        if (line.name.isEmpty())
            line.name = text(l.value("ACIKLAMA"));
        line.quantity = l.value("MIKTAR").toDouble();
        line.unitCode = text(l.value("UNECE_KODU"));
        line.price = l.value("SATIR_FIYAT").toDouble();
        line.discountRate = l.value("ISKONTO_ORANI").toDouble();
        line.gross = kurus(l.value("SATIR_TUTAR"));
        line.discount = kurus(l.value("ISK_TUTAR"));
        line.docDiscount = kurus(l.value("ALT_ISK_TUTAR"));
        line.base = kurus(l.value("MATRAH"));
        line.vat = kurus(l.value("KDV_TUTARI"));
        line.vatRate = l.value("KDV_ORANI").toDouble();
        line.exemptionCode = text(l.value("KDV_MUAFIYET_KODU"));
        inv.lines << line;
    }
    l.close();
    // The type is derived last because typeOf looks at the lines as well as the header.
    inv.type = typeOf(inv);
    return inv;
}

QString Issuer::nextNumber(const QString& prefix, int year)
{
    // The select locks the counter row of this prefix and year, so a second till asking for the
    // same series waits until this transaction ends. Numbers therefore rise by one without gaps,
    // and a rollback gives the number back.
    data::Query& q = m_st->counter;
    q.setParams({{"O", prefix}, {"Y", year}});
    q.exec();
    // A missing row means the series starts at 1, which is the value the insert stores.
    int sira = 1;
    if (q.next()) {
        sira = q.value("SIRA").toInt() + 1;
        const QVariant id = q.value("ID");
        q.close();
        m_st->counterUpdate.setParams({{"S", sira}, {"ID", id}});
        m_st->counterUpdate.exec();
    } else {
        q.close();
        // A second till inserting the same first row meets the unique key and starts over.
        m_st->counterInsert.setParams({{"O", prefix}, {"Y", year}});
        m_st->counterInsert.exec();
    }
    // The number is the three-character prefix, the four-digit year and the sequence padded to
    // nine digits. Sequence 7 ends in 000000007, giving sixteen characters in all.
    return prefix + QString::number(year) + QStringLiteral("%1").arg(sira, 9, 10, QLatin1Char('0'));
}

IssueResult Issuer::issue(int faturaId, const QString& folder)
{
    // A prefix must be exactly three uppercase ASCII letters or digits, matching the fixed width
    // of the number.
    static const QRegularExpression prefixRe(QStringLiteral("^[A-Z0-9]{3}$"));
    // Each attempt starts with a fresh IssueResult, so problems from an attempt that hit a lock
    // conflict are not carried over.
    for (int attempt = 0;; ++attempt) {
        IssueResult r;
        data::Transaction& tr = m_st->tr;
        // This is declared outside the try so the handler can delete a file that was already
        // committed when a later database step throws.
        QString written;
        try {
            m_st->lock.setParam("ID", faturaId);
            // Locking the invoice row first makes a second till issuing the same invoice wait.
            // Once this one commits, that till's retry reads the stored number and reports it as
            // already issued.
            m_st->lock.exec();
            const QVariant locked = m_st->lock.next() ? m_st->lock.value(0) : QVariant();
            m_st->lock.close();
            bool found = false;
            std::optional<Invoice> inv = read(m_st->head, m_st->lines, faturaId, &found);
            if (!found)
                inv.reset();
            if (!inv) {
                tr.rollback();
                r.problems << QStringLiteral("Fatura bulunamadı (%1).").arg(faturaId);
                return r;
            }
            // An invoice that has a number is never issued again; its stored number and ETTN are
            // returned unchanged.
            if (!inv->number.isEmpty()) {
                tr.rollback();
                r.alreadyIssued = true;
                r.number = inv->number;
                r.ettn = inv->ettn;
                return r;
            }
            const QString who = QStringLiteral("Fatura %1").arg(inv->evrakNo.isEmpty() ? QString::number(faturaId) : inv->evrakNo);
            // Every check runs before returning, so the user sees all reasons at once, and none of
            // the checks touches the counter.
            if (!isIssuableKind(locked.toInt()))
                r.problems << who + QStringLiteral(": yalnız satış faturaları ve satış iadeleri e-Fatura/e-Arşiv olur.");
            const QString prefix = inv->customer.registered ? m_company.efaturaPrefix : m_company.earsivPrefix;
            if (!prefixRe.match(prefix).hasMatch())
                r.problems << who + QStringLiteral(": %1 seri öneki üç büyük harf ya da rakam olmalı (Şirket Bilgilerim).")
                                        .arg(inv->customer.registered ? QStringLiteral("e-Fatura") : QStringLiteral("e-Arşiv"));
            // The year bound keeps the year at four digits, as the number format expects.
            if (!inv->date.isValid() || inv->date.year() < 2000 || inv->date.year() > 2099)
                r.problems << who + QStringLiteral(": tarihi geçersiz.");
            r.problems << problems(*inv);
            if (!r.problems.isEmpty()) {
                tr.rollback();
                return r;
            }
            // The number is taken only after every check passed, so refused invoices use none.
            inv->number = nextNumber(prefix, inv->date.year());
            // A stored ETTN is reused; otherwise a new UUID is made, upper-case and without
            // braces.
            if (inv->ettn.isEmpty())
                inv->ettn = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            const QString path = QDir(folder).filePath(inv->number + QStringLiteral(".xml"));
            // QSaveFile writes to a temporary file and only commit() puts it at path, so a failed
            // write leaves no partial XML. The rollback then releases the number.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(write(*inv)) < 0 || !file.commit()) {
                tr.rollback();
                r.problems << who + QStringLiteral(": dosya yazılamadı: %1").arg(path);
                return r;
            }
            written = path;
            m_st->mark.setParams({{"P", inv->profile},
                                  {"N", inv->number},
                                  {"E", inv->ettn},
                                  {"T", QDateTime::currentDateTime()},
                                  {"D", path},
                                  {"ID", faturaId}});
            m_st->mark.exec();
            // The mark and the counter change commit together, so after this the file, the number
            // and the row agree.
            tr.commit();
            r.issued = true;
            r.number = inv->number;
            r.ettn = inv->ettn;
            r.file = path;
            return r;
        } catch (const data::DbError& e) {
            // A file already committed is deleted when its database step failed, so no file is
            // left for a number that was not used.
            if (!written.isEmpty())
                QFile::remove(written);
            // The selects are closed before rolling back, so the next attempt starts with them
            // closed.
            for (data::Query* q : {&m_st->lock, &m_st->head, &m_st->lines, &m_st->counter})
                q->close();
            // A failing rollback is ignored so that the original error is the one handled below.
            try {
                tr.rollback();
            } catch (const data::DbError&) {
            }
            // Another till holds the invoice or the counter: wait for it, then read again.
            if ((e.isLockConflict() || e.isUniqueViolation()) && attempt < 200) {
                // The wait cycles through 20, 30, 40, 50 and 60 ms. After 200 attempts, or on any
                // other database error, the error goes to the caller.
                QThread::msleep(20 + attempt % 5 * 10);
                continue;
            }
            throw;
        }
    }
}

} // namespace einvoice
