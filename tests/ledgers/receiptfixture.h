/*
 * Sets up a test company session and a second database connection that plays another seat, with
 * helpers that write and read through that connection. open() must run first: it opens the report
 * fixture, selects the YONETICI user and opens the second connection. It then inserts the
 * products, two extra warehouses and an account, keeping their generated ids in the fields. exec,
 * seen and rows each commit the shared second transaction before returning, so each read starts
 * fresh and each write is visible to the program under test. ledger and checkMevcut turn that
 * committed state into short strings and figures to compare with what the windows show.
 */
#pragma once
// The demo company opened as after login, with two products of known prices and three
// warehouses, and what another seat sees of the stock ledger.
#include "reports/fixture.h"
#include "reports/modal.h"

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "ledgers/stok_fis_editor.h"
#include "master/stok_liste.h"
#include "master/stok_sec.h"
#include "ui/datagrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

struct ReceiptFixture {
    testsupport::ReportFixture fx;
    // Both are made in open() and used by every helper below, so open() has to run first; the one
    // transaction is reused, each helper committing it before it returns.
    std::unique_ptr<data::Database> other;
    std::unique_ptr<data::Transaction> otherTr;
    // Filled from the database generators by open(); depo1 is not inserted here and keeps the id
    // 1, while the others stay 0 until open() runs.
    int urunA = 0, urunB = 0, depo1 = 1, depo2 = 0, depo3 = 0, cari = 0;

    void open()
    {
        fx.open();
        fx.firma->Tbl_Kullanicilar->open();
        // QVERIFY returns from open() on failure, so a missing YONETICI row leaves the second
        // connection unopened and nothing inserted.
        QVERIFY(fx.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
        other = std::make_unique<data::Database>();
        // Same database name as the fixture's main connection: both reach the same data, but
        // through separate connections and transactions.
        other->setDatabaseName(fx.dm->IBDatabase->databaseName());
        other->open();
        otherTr = std::make_unique<data::Transaction>(other.get());
        // Each id is drawn from its generator before the insert, so rows made here and rows the
        // program makes through the same generator do not share an id.
        urunA = newId("GEN_STOK_ID");
        exec("insert into stok (id, stok_kodu, stok_adi, barkod, birim, alis_fiyat, satis_fiyat) "
             "values (:ID, 'SFA', 'STOKFİŞ ÜRÜN A', '8699990000011', 'ADET', 10, 15)",
             {{"ID", urunA}});
        urunB = newId("GEN_STOK_ID");
        // No purchase price: an empty price counts as 0.
        exec("insert into stok (id, stok_kodu, stok_adi, barkod, birim, alis_fiyat, satis_fiyat) "
             "values (:ID, 'SFB', 'STOKFİŞ ÜRÜN B', '8699990000028', 'KG', 2.5, 4)",
             {{"ID", urunB}});
        depo2 = newId("GEN_DEPO_ID");
        exec("insert into depo (id, depo_kodu, depo_adi) values (:ID, '02', 'ŞUBE DEPO')", {{"ID", depo2}});
        depo3 = newId("GEN_DEPO_ID");
        exec("insert into depo (id, depo_kodu, depo_adi) values (:ID, '03', 'ARKA DEPO')", {{"ID", depo3}});
        cari = newId("GEN_CARI_ID");
        exec("insert into cari (id, kodu, unvani) values (:ID, 'SF1', 'STOKFİŞ TEDARİK')", {{"ID", cari}});
    }

    int exec(const QString& sql, const QVariantMap& params = {})
    {
        // The commit right after the statement makes the write visible to transactions the
        // fixture's own connection starts afterwards.
        const int n = data::Query::execute(other.get(), otherTr.get(), sql, params);
        otherTr->commit();
        return n;
    }
    int newId(const char* generator)
    {
        // gen_id with a step of 1 advances the generator and returns the new value; going through
        // seen commits that step as well.
        return seen(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(generator))).toInt();
    }
    // What another seat sees: committed rows only.
    QVariant seen(const QString& sql, const QVariantMap& params = {})
    {
        // The commit ends the read transaction, so the next call starts a new one and can see what
        // the editor committed in between.
        const QVariant v = data::Query::scalar(other.get(), otherTr.get(), sql, params);
        otherTr->commit();
        return v;
    }
    QList<QVariantMap> rows(const QString& sql, const QVariantMap& params = {})
    {
        data::Query q(other.get(), otherTr.get(), sql);
        q.setParams(params);
        q.exec();
        const QList<QVariantMap> all = q.fetchAll();
        // fetchAll has already copied the rows, so closing the query and committing afterwards
        // loses nothing.
        q.close();
        otherTr->commit();
        return all;
    }

    QString tag(const QVariant& stokId) const
    {
        // Anything other than the two products made in open() shows as ?, so a stray row stands
        // out in a compared list; depoTag does the same with D?.
        return stokId.toInt() == urunA ? QStringLiteral("A") : stokId.toInt() == urunB ? QStringLiteral("B") : QStringLiteral("?");
    }
    QString depoTag(const QVariant& depoId) const
    {
        const int d = depoId.toInt();
        return d == depo1 ? QStringLiteral("D1") : d == depo2 ? QStringLiteral("D2") : d == depo3 ? QStringLiteral("D3") : QStringLiteral("D?");
    }

    // A receipt's committed ledger rows as "A D1 G 5 50": product, warehouse, direction (G in,
    // C out; the in/out columns are checked to agree), quantity and amount.
    QStringList ledger(const QVariant& fisId)
    {
        QStringList out;
        // Only rows with islem_yeri 1 that point back to the receipt, ordered by product and then
        // by giris_cikis descending so the order does not follow insert order; urunB is drawn
        // after urunA, so A rows come first.
        for (const QVariantMap& r :
             rows("select stok_id, depo_id, giris_cikis, miktar, tutar, giris, cikis, giris_tutar, cikis_tutar, islem_yeri "
                  "from stok_hareket where stok_ref = :ID and islem_yeri = 1 order by stok_id, giris_cikis desc",
                  {{"ID", fisId}})) {
            const int gc = r["GIRIS_CIKIS"].toInt();
            const double m = r["MIKTAR"].toDouble(), t = r["TUTAR"].toDouble();
            // For an in-row with miktar 5 and tutar 50, giris must be 5, giris_tutar 50 and both
            // out columns 0; any mismatch prints ? where G or C would go. The comparisons are
            // exact on doubles.
            const bool sound = gc == 1 ? (r["GIRIS"].toDouble() == m && r["CIKIS"].toDouble() == 0
                                          && r["GIRIS_TUTAR"].toDouble() == t && r["CIKIS_TUTAR"].toDouble() == 0)
                                       : (r["CIKIS"].toDouble() == m && r["GIRIS"].toDouble() == 0
                                          && r["CIKIS_TUTAR"].toDouble() == t && r["GIRIS_TUTAR"].toDouble() == 0);
            // arg(double) prints in its default g format, so 5.0 shows as 5 and 2.5 as 2.5, giving
            // strings such as "A D1 G 5 50".
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(tag(r["STOK_ID"]), depoTag(r["DEPO_ID"]), sound ? (gc == 1 ? "G" : "C") : "?")
                       .arg(m)
                       .arg(t);
        }
        return out;
    }
    double onHand(int stokId)
    {
        // Sums over every warehouse and every islem_yeri; coalesce turns the NULL of a product
        // without rows into 0.
        return seen("select coalesce(sum(giris) - sum(cikis), 0) from stok_hareket where stok_id = :S", {{"S", stokId}}).toDouble();
    }
    // "Mevcut" as the stock list and the picker show it for the product's code.
    void checkMevcut(int stokId, const QString& code, double expected)
    {
        // The ledger sum, the stock list and the picker must agree on one figure; each window is
        // filtered by code and must show exactly one row.
        QCOMPARE(onHand(stokId), expected);
        TFrm_Stok_Liste list;
        list.findChild<QLineEdit*>("ed_stok_kodu")->setText(code);
        list.bt_sorgulaClick();
        QCOMPARE(list.grid()->rowCount(), 1);
        QCOMPARE(list.grid()->rawValue(0, "MEVCUT").toDouble(), expected);
        TFrm_Stok_Sec picker(1);
        picker.findChild<QLineEdit*>("ed_stok_kodu")->setText(code);
        picker.bt_sorgulaClick();
        QCOMPARE(picker.grid()->rowCount(), 1);
        QCOMPARE(picker.grid()->rawValue(0, "MEVCUT").toDouble(), expected);
    }
};

// A failed check returns early from a modal's handler: the editor must still go.
inline void cancelIfOpen(ledgers::ReceiptEditor* w)
{
    // Only a visible editor is cancelled, so the call does nothing after the editor has closed
    // itself.
    if (w && w->isVisible())
        w->findChild<QPushButton*>("bt_iptal")->click();
}

inline void typeInto(QWidget* window, const char* name, const QString& text)
{
    auto* e = window->findChild<QLineEdit*>(QLatin1String(name));
    // A missing box fails with its object name and returns from typeInto before setText.
    QVERIFY2(e, name);
    e->setText(text);
    // setText does not emit editingFinished, so it is emitted by hand to run whatever handles
    // leaving the box.
    emit e->editingFinished();
}

inline void scan(ledgers::ReceiptEditor* w, const QString& code)
{
    auto* box = w->findChild<QLineEdit*>("Ed_Barkod");
    box->setText(code);
    // setText sends no key event; the Return click reaches the box as a keyboard user's would.
    QTest::keyClick(box, Qt::Key_Return);
}
