// e-Fatura / e-Arşiv documents in bulk.
//
//   bench_efatura [invoices=1000] [lines=20]
//
// Writes the invoices (every amount by the database's rules), then issues them into a folder the
// way the list's "Listedeki Tüm Faturalar" does: stopped halfway ("Durdur"), then the rest. Prints
// the seconds of each half and of the whole, and checks that the numbers are 1..n without a gap.
// The schema comes from ROZUZA_SCHEMA_DIR, else from the dev build beside this program.
#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "einvoice/batch.h"
#include "store/dbbuilder.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int invoices = args.size() > 1 ? args[1].toInt() : 1000;
    const int linesPer = args.size() > 2 ? args[2].toInt() : 20;
    // Without ROZUZA_SCHEMA_DIR, the schema is looked up two folders above the executable, in
    // dev/bin/schema.
    QString schema = qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    if (schema.isEmpty())
        schema = QDir(app.applicationDirPath()).filePath(QStringLiteral("../../dev/bin/schema"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BENCH.FDB"));
    store::buildDatabase(path, QStringLiteral("company"), schema, false);
    // 200 products, with no accounts and no movements. The lines below pick stock ids 1 + (i * 7 +
    // l) % 200, which stay within 1..200.
    store::fillCompany(path, 200, 0, 0);

    data::Database db;
    db.setDatabaseName(path);
    db.open();
    data::Transaction tr(&db);
    // This is the one account every invoice goes to, flagged as an e-Fatura taxpayer. The check at
    // the end expects every number to carry the e-Fatura prefix ABC.
    data::Query::execute(&db, &tr,
                         "insert into cari (id, kodu, unvani, vergi_no, vergi_dairesi, adres, ilce, sehir, efatura_mukellefi) "
                         "values (gen_id(gen_cari_id, 1), 'EF1', :U, '1234567890', 'ÇANKAYA', 'Atatürk Blv. 1', :D, 'ANKARA', 'True')",
                         {{"U", QStringLiteral("ŞEN GIDA İÇ VE DIŞ TİC. A.Ş.")}, {"D", QStringLiteral("Çankaya")}});
    // gen_id with step 0 reads the generator without moving it, giving the id the insert above
    // just took.
    const int cari = data::Query::scalar(&db, &tr, "select gen_id(gen_cari_id, 0) from rdb$database").toInt();
    data::Query head(&db, &tr,
                     "insert into fatura (id, tipi, giris_cikis, cari_id, tarih, saat, evrak_no, alt_isk_oran) "
                     "values (:ID, 74, 2, :C, :D, '10:00', :E, :A)");
    data::Query line(&db, &tr,
                     "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, tarih, cari_id, stok_id, depo_id, miktar, fiyat, "
                     "kdv_durum, kdv_orani, iskonto_orani) "
                     "values (gen_id(gen_fatura_satir_id, 1), :F, 74, 2, :D, :C, :S, 1, :M, :P, 2, :K, :I)");
    QList<int> ids;
    QElapsedTimer writing;
    writing.start();
    const double rates[] = {1, 10, 20};
    for (int i = 0; i < invoices; ++i) {
        // The id is drawn before the header insert, so the lines can name it and ids keeps the
        // order in which the invoices were written.
        const int id = data::Query::scalar(&db, &tr, "select gen_id(gen_fatura_id, 1) from rdb$database").toInt();
        const QDate date = QDate(2026, 1, 1).addDays(i % 300);
        // Dates run over 300 days from the first of 2026, so every number falls in that year.
        // Every third invoice (i % 3 == 0) gets a 2.5 bottom discount.
        head.setParams({{"ID", id}, {"C", cari}, {"D", date}, {"E", QStringLiteral("B-%1").arg(i)}, {"A", i % 3 ? 0.0 : 2.5}});
        head.exec();
        for (int l = 0; l < linesPer; ++l) {
            // Quantity cycles 1..4 and price rises by 3.17 a line from 9.99. The VAT rate cycles
            // 1, 10, 20, and every fifth line (l % 5 == 0) has a 5 line discount. The other
            // amounts are left to the database's rules.
            line.setParams({{"F", id}, {"D", date}, {"C", cari}, {"S", 1 + (i * 7 + l) % 200}, {"M", 1 + l % 4},
                            {"P", 9.99 + l * 3.17}, {"K", rates[l % 3]}, {"I", l % 5 ? 0.0 : 5.0}});
            line.exec();
        }
        ids << id;
        // Commits every 100 invoices, so no single transaction holds the whole load; the commit
        // after the loop takes the remainder.
        if (i % 100 == 99)
            tr.commit();
    }
    tr.commit();
    std::printf("%d invoices of %d lines written in %.1f s\n", invoices, linesPer, writing.nsecsElapsed() / 1e9);

    einvoice::Company company;
    company.party.id = QStringLiteral("9876543217");
    company.party.name = QStringLiteral("ÇAĞLAYAN BAKKAL LTD. ŞTİ.");
    company.party.district = QStringLiteral("Üsküdar");
    company.party.city = QStringLiteral("İSTANBUL");
    company.efaturaPrefix = QStringLiteral("ABC");
    company.earsivPrefix = QStringLiteral("EAR");
    einvoice::Issuer issuer(&db, company);
    QTemporaryDir out;

    QElapsedTimer all;
    all.start();
    const int half = invoices / 2;
    // The callback gets the count done and returns false from half on, which asks the batch to
    // stop. With 1000 invoices, half is 500. The second pass is given every id again, and its
    // alreadyIssued count is printed beside what it issued.
    const einvoice::BatchResult first = einvoice::issueAll(issuer, ids, out.path(), [half](int done) { return done < half; });
    const double firstS = all.nsecsElapsed() / 1e9;
    const einvoice::BatchResult second = einvoice::issueAll(issuer, ids, out.path());
    const double totalS = all.nsecsElapsed() / 1e9;
    std::printf("stopped after %d (%s): %.2f s; the rest %d (%d already issued): %.2f s; all %d: %.2f s (%.1f ms each)\n",
                first.issued, first.stopped ? "Durdur" : "not stopped", firstS, second.issued, second.alreadyIssued,
                totalS - firstS, invoices, totalS, totalS * 1000 / invoices);

    // Numbers 1..n by date order of issuing, none twice, none skipped.
    data::Transaction check(&db);
    // The count of distinct non-null numbers must equal the invoice count: a number given twice,
    // or an invoice left without one, lowers it.
    const int distinct = data::Query::scalar(&db, &check, "select count(distinct efatura_no) from fatura where efatura_no is not null").toInt();
    const QString last = data::Query::scalar(&db, &check, "select max(efatura_no) from fatura").toString();
    check.commit();
    // The highest number must be the prefix, the year and n zero-padded to nine digits; for
    // example, 1000 invoices give ABC2026000001000. Neither pass may refuse an invoice, and the
    // exit code is 1 otherwise.
    const bool gapless = distinct == invoices && last == QStringLiteral("ABC2026%1").arg(invoices, 9, 10, QLatin1Char('0'))
                         && first.refused == 0 && second.refused == 0;
    std::printf("numbers: %d distinct, last %s: %s\n", distinct, qPrintable(last), gapless ? "gapless" : "GAPS OR REFUSALS");
    return gapless ? 0 : 1;
}
