/*
 * Supplies test data for the e-invoice tests. It finds the UBL-TR schema folder, checks that the
 * schemas and xmllint are present, and runs xmllint against the main invoice schema. It also
 * returns one fixed issuing company. Company writes rows into a scratch company database, each in
 * its own committed transaction, with ids drawn from per-table generators. invoice() stores the
 * amounts only as quantity, price and discount, so products and accounts must be inserted first
 * and their ids passed in.
 */
#pragma once
// A company database with products, accounts and invoices written the way the windows write them
// (the database computes every amount), the issuing company, and the UBL-TR schema folder.
#include "data/dberror.h"
#include "data/query.h"
#include "data/transaction.h"
#include "einvoice/issuer.h"
#include "support/testdb.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>
#include <QtTest>

namespace efix {

// ../shared/ubl-tr beside the repository, or ROZUZA_UBL_TR.
inline QString schemaFolder()
{
    // A set but empty variable counts as unset, so the folder beside the repository is used.
    const QString env = qEnvironmentVariable("ROZUZA_UBL_TR");
    return env.isEmpty() ? QDir::cleanPath(QStringLiteral(ROZUZA_SOURCE_DIR "/../shared/ubl-tr")) : env;
}

// Empty when the schemas and xmllint are there; otherwise why not. CI must have them.
inline QString schemaMissing()
{
    // Only the main invoice schema is probed, the same file validate() hands to xmllint.
    if (!QFile::exists(schemaFolder() + QStringLiteral("/xsdrt/maindoc/UBL-Invoice-2.1.xsd")))
        return QStringLiteral("UBL-TR schemas not found in %1 (set ROZUZA_UBL_TR)").arg(schemaFolder());
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        return QStringLiteral("xmllint not found (libxml2-utils)");
    return {};
}
// Outside CI a missing prerequisite skips the test; with CI=true it fails instead. QFAIL returns
// from the test function, so QSKIP is reached only when not on CI.
#define EFIX_REQUIRE_SCHEMAS()                                                                                         \
    do {                                                                                                               \
        const QString why = efix::schemaMissing();                                                                     \
        if (!why.isEmpty()) {                                                                                          \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                                                   \
                QFAIL(qPrintable(why));                                                                                \
            QSKIP(qPrintable(why));                                                                                    \
        }                                                                                                              \
    } while (false)

// xmllint's verdict on the files: empty when all are schema-valid.
inline QString validate(const QStringList& files)
{
    QProcess p;
    // Both output streams go into one buffer, so the returned verdict carries every message
    // xmllint prints.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmllint"),
            QStringList{QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                        schemaFolder() + QStringLiteral("/xsdrt/maindoc/UBL-Invoice-2.1.xsd")}
                + files);
    // Waits at most 120000 ms, two minutes. A process that never starts also lands here, because
    // waitForFinished returns false.
    if (!p.waitForFinished(120000))
        return QStringLiteral("xmllint did not finish");
    const QString out = QString::fromUtf8(p.readAll());
    // Only exit code 0 counts as valid; any other code returns the whole merged output as the
    // reason.
    return p.exitCode() == 0 ? QString() : out;
}

// The same party and prefixes on every call; "ABC" is the e-Fatura prefix and "EAR" the e-Arşiv
// prefix.
inline einvoice::Company company()
{
    einvoice::Company c;
    c.party.id = QStringLiteral("9876543217");
    c.party.name = QStringLiteral("ÇAĞLAYAN BAKKAL VE ŞARKÜTERİ LTD. ŞTİ.");
    c.party.taxOffice = QStringLiteral("KADIKÖY");
    c.party.street = QStringLiteral("Atatürk Cad. No: 1");
    c.party.district = QStringLiteral("Üsküdar");
    c.party.city = QStringLiteral("İSTANBUL");
    c.efaturaPrefix = QStringLiteral("ABC");
    c.earsivPrefix = QStringLiteral("EAR");
    return c;
}

// One invoice line: stok is a product id from product(), and iskonto is a rate that defaults to no
// discount.
struct LineSpec {
    int stok;
    double miktar;
    double fiyat;
    int kdvDurum; // 1 excluded, 2 included
    double iskonto = 0;
};

class Company {
public:
    // s is declared before db, so it is built first and s->db is valid when db borrows the raw
    // pointer; s keeps ownership.
    Company() : s(testsupport::ScratchDb::company()), db(s->db.get()) {}

    // The id comes from generator gen_<table>_id, so every table used needs such a generator, and
    // a caller-given ID is overwritten. Keys become both the column names and the :named
    // parameters, in one order. Table and key names are spliced into the SQL text, while the
    // values are bound.
    int insert(const QString& table, QVariantMap cols)
    {
        data::Transaction tr(db);
        const int id = data::Query::scalar(db, &tr, QStringLiteral("select gen_id(gen_%1_id, 1) from rdb$database").arg(table)).toInt();
        cols.insert(QStringLiteral("ID"), id);
        QStringList names, params;
        for (auto it = cols.cbegin(); it != cols.cend(); ++it) {
            names << it.key();
            params << u':' + it.key();
        }
        data::Query::execute(db, &tr, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(u','), params.join(u',')), cols);
        tr.commit();
        return id;
    }
    // Returns whatever Query::scalar yields for the statement, read inside a fresh transaction
    // that is committed at once.
    QVariant value(const QString& sql, const QVariantMap& params = {})
    {
        data::Transaction tr(db);
        const QVariant v = data::Query::scalar(db, &tr, sql, params);
        tr.commit();
        return v;
    }
    void exec(const QString& sql, const QVariantMap& params = {})
    {
        data::Transaction tr(db);
        data::Query::execute(db, &tr, sql, params);
        tr.commit();
    }

    // An empty exemption code is stored as NULL, not as an empty string.
    int product(const QString& name, double kdv, const QString& birim = QStringLiteral("ADET"), const QString& muafiyet = {})
    {
        return insert("STOK", {{"STOK_ADI", name}, {"KDV", kdv}, {"BIRIM", birim},
                               {"KDV_MUAFIYET_KODU", muafiyet.isEmpty() ? QVariant() : QVariant(muafiyet)}});
    }
    // The registration flag is stored as the text "True" or "False".
    int account(const QString& unvani, const QString& vkn, bool registered, const QString& ilce = QStringLiteral("Çankaya"),
                const QString& il = QStringLiteral("ANKARA"))
    {
        return insert("CARI", {{"UNVANI", unvani}, {"VERGI_NO", vkn}, {"VERGI_DAIRESI", QStringLiteral("ÇANKAYA")},
                               {"ADRES", QStringLiteral("Gazi Mustafa Kemal Blv. 12/3")}, {"ILCE", ilce}, {"SEHIR", il},
                               {"EFATURA_MUKELLEFI", registered ? "True" : "False"}});
    }
    int invoice(int tipi, int cari, const QList<LineSpec>& lines, QVariantMap header = {})
    {
        // Even types are direction 2 and odd types direction 1; for example, tipi 4 gives 2 and
        // tipi 3 gives 1.
        const int gc = (tipi % 2 == 0) ? 2 : 1;
        header.insert("TIPI", tipi);
        header.insert("GIRIS_CIKIS", gc);
        header.insert("CARI_ID", cari);
        // The date defaults to 2026-03-14 only when the caller gave none, but SAAT is always
        // overwritten with 14:30:05.
        if (!header.contains("TARIH"))
            header.insert("TARIH", QDate(2026, 3, 14));
        header.insert("SAAT", QTime(14, 30, 5));
        // Generated numbers run F-1, F-2, … per Company; a caller-supplied EVRAK_NO does not
        // advance the counter.
        if (!header.contains("EVRAK_NO"))
            header.insert("EVRAK_NO", QStringLiteral("F-%1").arg(++m_evrak));
        const int id = insert("FATURA", header);
        // Each line repeats the header's type, direction, account and date, with warehouse 1, and
        // is inserted in its own transaction after the header exists.
        for (const LineSpec& l : lines)
            insert("FATURA_SATIR", {{"FATURA_ID", id}, {"TIPI", tipi}, {"GIRIS_CIKIS", gc}, {"CARI_ID", cari},
                                    {"TARIH", header.value("TARIH")}, {"STOK_ID", l.stok}, {"DEPO_ID", 1},
                                    {"MIKTAR", l.miktar}, {"FIYAT", l.fiyat}, {"KDV_DURUM", l.kdvDurum},
                                    {"ISKONTO_ORANI", l.iskonto}});
        return id;
    }

    std::unique_ptr<testsupport::ScratchDb> s;
    data::Database* db;

private:
    int m_evrak = 0;
};

} // namespace efix
