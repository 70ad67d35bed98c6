// Checks at the moment of saving: short stock, an account past its risk limit, a supplier's
// invoice number entered twice; each allowed, asked or refused by its setting, on every
// document that can cause it, against the database's figures when the save happens.
#include "fixture.h"

#include "documents/document.h"
#include "ledgers/stok_fis_document.h"
#include "pos/nakit_satis.h"
#include "pos/quicksale.h"
#include "pos/veresiye_satis.h"
#include "shell/commands.h"
#include "shell/tanimlar.h"
#include "store/saveguard.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <atomic>

using store::guard::Mode;

namespace {

// The five kinds of document that take stock out of a warehouse; issue maps each to the domain
// object that saves it.
enum class Kind { Counter, Invoice, Dispatch, StockOut, Transfer };

// How a save ended.
struct Outcome {
    // attempt sets exactly one outcome: saved, declined, or a non-empty refusal. Any other
    // exception passes through attempt uncaught.
    bool saved = false;
    bool declined = false;
    QString refusal;
    bool rowsFree = true; // after a refusal, another till can lock the product and the settings row at once
};

} // namespace

// Registering the enums lets QTest carry them as data columns.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Mode)

class TstKayitUyarilari : public QObject {
    Q_OBJECT

    ledgertest::Company f;
    // Product, account and second warehouse ids, rebuilt by init before every test function and
    // every data row.
    int urun = 0, cari = 0, sube = 0;

    // The column name is pasted into the SQL because a column cannot be a parameter. There is no
    // where clause, so every settings row gets the mode.
    void setMode(const QString& column, Mode m)
    {
        f.execute(QStringLiteral("update tanimlar set %1 = :M").arg(column), {{"M", int(m)}});
    }
    // Net quantity of the test product in one warehouse; warehouse 1 unless another is named.
    double onHand(int depo = 1)
    {
        return f.scalar("select coalesce(sum(giris - cikis), 0) from stok_hareket where stok_id = :S and depo_id = :D",
                        {{"S", urun}, {"D", depo}})
            .toDouble();
    }
    double owing()
    {
        return f.scalar("select coalesce(sum(borc - alacak), 0) from cari_hareket where cari_id = :C", {{"C", cari}}).toDouble();
    }
    // What a second till finds: neither the product nor the settings row held.
    bool rowsFree()
    {
        // Tries, on a connection of its own, to lock the product row and to update two settings
        // columns to themselves. Only a lock conflict counts as held; every path rolls back, so
        // the probe leaves nothing behind.
        auto db = f.connectAgain();
        data::Transaction t(db.get());
        try {
            data::Query::scalar(db.get(), &t, "select id from stok where id = :S with lock", {{"S", urun}});
            data::Query::execute(db.get(), &t, "update tanimlar set fatura_no = fatura_no");
            data::Query::execute(db.get(), &t, "update tanimlar set hizli_satis_no = hizli_satis_no");
        } catch (const data::DbError& e) {
            t.rollback();
            return !e.isLockConflict();
        }
        t.rollback();
        return true;
    }

    template <class F>
    Outcome attempt(F&& save)
    {
        // rowsFree is checked only after a decline or a refusal, while the failed save's
        // connection still stands, so a lock it kept would show.
        Outcome o;
        try {
            save();
            o.saved = true;
        } catch (const store::guard::Declined&) {
            o.declined = true;
            o.rowsFree = rowsFree();
        } catch (const store::guard::Refused& e) {
            o.refusal = e.message();
            o.rowsFree = rowsFree();
        }
        return o;
    }

    // Sells or issues `miktar` of the product out of warehouse 1 through the kind's domain object.
    Outcome issue(Kind kind, double miktar, int odeme = codes::OdemeTipi::Nakit, int faturaTipi = codes::Tipi::SatisFatura)
    {
        // Counter sales go through QuickSale, invoices and dispatch notes through Document, stock
        // outs and transfers through StockReceipt; each adds one line of the product.
        TFrm_DataModule* dm = f.dm.get();
        switch (kind) {
        case Kind::Counter: {
            pos::QuickSale sale(dm);
            sale.setUser(QStringLiteral("Kasa"));
            sale.start(codes::Tipi::HizliSatis, false);
            sale.setAccount(cari);
            sale.addProductById(urun, miktar, 1);
            // Payment on account passes an empty second field, any other payment passes 1. A sale
            // that was not saved is discarded so it does not linger into the next call.
            const Outcome o = attempt([&] {
                sale.pay({pos::PaymentPart{odeme, odeme == codes::OdemeTipi::Veresiye ? QVariant() : QVariant(1), std::nullopt}});
            });
            if (!o.saved)
                sale.discard();
            return o;
        }
        case Kind::Invoice:
        case Kind::Dispatch: {
            documents::Document doc(dm, kind == Kind::Invoice ? store::DocumentTable::Fatura : store::DocumentTable::Irsaliye);
            doc.start(kind == Kind::Invoice ? faturaTipi : codes::Tipi::SatisIrsaliye);
            doc.setHeaderValue("CARI_ID", cari);
            doc.addLine({urun, miktar, {}});
            return attempt([&] { doc.save(); });
        }
        case Kind::StockOut:
        case Kind::Transfer: {
            ledgers::StockReceipt r(dm);
            r.start(kind == Kind::StockOut ? codes::StokFisTipi::StokCikis : codes::StokFisTipi::DepoTransfer);
            // A transfer moves stock from warehouse 1 to the branch warehouse, so the branch's
            // stock shows what was saved.
            if (kind == Kind::Transfer) {
                r.setWarehouse("DEPO_ID", 1);
                r.setWarehouse("TRANSFER_DEPO_ID", sube);
            }
            r.addProduct(urun, miktar);
            return attempt([&] { r.saveReceipt(); });
        }
        }
        return {};
    }

private slots:
    // The company is built once. init resets it and, per row, creates the product, the account,
    // the branch warehouse and a receipt that leaves exactly 1 unit in warehouse 1.
    void initTestCase() { f.build(); }
    void init()
    {
        f.reset();
        urun = f.product(QStringLiteral("UYARI ÜRÜNÜ"), QStringLiteral("U1"),
                         {{"SATIS_FIYAT", 60}, {"HIZLI_SATIS_FIYAT", 60}, {"KDV", 0}});
        cari = f.account(QStringLiteral("RİSKLİ MÜŞTERİ"), QStringLiteral("R1"));
        sube = f.warehouse(QStringLiteral("ŞUBE DEPO"));
        f.stockReceipt(codes::StokFisTipi::StokGiris, QDate::currentDate(), urun, 1, 1);
    }
    void cleanupTestCase() { f.close(); }

    // Four rows per kind, twenty in all; for the allowed and refused rows the answer is never
    // asked for.
    void shortStock_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("yes"); // the answer to the warning
        const QList<QPair<const char*, Kind>> kinds = {{"counter", Kind::Counter},
                                                       {"invoice", Kind::Invoice},
                                                       {"dispatch note", Kind::Dispatch},
                                                       {"stock out", Kind::StockOut},
                                                       {"transfer", Kind::Transfer}};
        for (const auto& [name, kind] : kinds) {
            QTest::addRow("%s allowed", name) << kind << Mode::Allow << true;
            QTest::addRow("%s warned, yes", name) << kind << Mode::Warn << true;
            QTest::addRow("%s warned, no", name) << kind << Mode::Warn << false;
            QTest::addRow("%s refused", name) << kind << Mode::Block << true;
        }
    }
    void shortStock()
    {
        QFETCH(Kind, kind);
        QFETCH(Mode, mode);
        QFETCH(bool, yes);
        setMode("UYARI_STOK", mode);
        ui::ScriptedResponder answers(yes ? ui::MessageButton::Yes : ui::MessageButton::No);

        // Enough on hand: nobody is asked, whatever the setting.
        QVERIFY(issue(kind, 1).saved);
        QVERIFY(answers.boxes().isEmpty());
        QCOMPARE(onHand(), 0.0);

        // Issuing 2 from 0 is short. The message gives what is on hand (0,00), this document's
        // quantity (2,00) and what would be left (-2,00).
        const Outcome o = issue(kind, 2);
        const QString figures = QStringLiteral("Yetersiz stok: UYARI ÜRÜNÜ (U1), depo MERKEZ DEPO: mevcut 0,00, bu belgede 2,00, kalan -2,00.");
        // Saved when allowed, or warned and answered Yes; declined only when warned and answered
        // No; refused only when blocked.
        QCOMPARE(o.saved, mode == Mode::Allow || (mode == Mode::Warn && yes));
        QCOMPARE(onHand(), o.saved ? -2.0 : 0.0);
        QCOMPARE(o.declined, mode == Mode::Warn && !yes);
        QVERIFY(o.rowsFree);
        if (mode == Mode::Warn) {
            QCOMPARE(answers.boxes().size(), 1);
            QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
            QCOMPARE(answers.last().text, figures + QStringLiteral("\n\nYine de kaydedilsin mi?"));
        } else {
            QVERIFY(answers.boxes().isEmpty());
        }
        // A refusal carries a lead line and then the same figures the warning shows; every other
        // mode has no refusal.
        QCOMPARE(o.refusal, mode == Mode::Block ? QStringLiteral("Belge kaydedilmedi.\n") + figures : QString());
        // The transfer's other warehouse gained only what was saved.
        if (kind == Kind::Transfer)
            QCOMPARE(onHand(sube), o.saved ? 3.0 : 1.0);
    }

    // A document saved while short stock was allowed can still be corrected; only what an edit
    // adds is judged.
    void editingAnOldDocument()
    {
        ui::ScriptedResponder answers;
        QVariant id;
        {
            // Saved under the mode init leaves; taking 3 from 1 leaves -2 on hand.
            documents::Document doc(f.dm.get(), store::DocumentTable::Fatura);
            doc.start(codes::Tipi::SatisFatura);
            doc.setHeaderValue("CARI_ID", cari);
            doc.addLine({urun, 3.0, {}});
            doc.save();
            id = doc.id();
        }
        setMode("UYARI_STOK", Mode::Block);
        {
            documents::Document doc(f.dm.get(), store::DocumentTable::Fatura);
            QVERIFY(doc.open(id, documents::OpenMode::Edit));
            doc.setHeaderValue("ACIKLAMA", QStringLiteral("adres düzeltildi"));
            // With short stock now blocked, an edit that does not touch quantities still saves.
            QVERIFY(attempt([&] { doc.save(); }).saved);
        }
        {
            documents::Document doc(f.dm.get(), store::DocumentTable::Fatura);
            QVERIFY(doc.open(id, documents::OpenMode::Edit));
            doc.setLineValue(0, "MIKTAR", 4);
            // Raising the line from 3 to 4 is judged against stock without this document's own 3:
            // on hand 1 (-2 + 3), in the document 4, left 1 - 4 = -3.
            QCOMPARE(attempt([&] { doc.save(); }).refusal,
                     QStringLiteral("Belge kaydedilmedi.\nYetersiz stok: UYARI ÜRÜNÜ (U1), depo MERKEZ DEPO: mevcut 1,00, bu belgede 4,00, kalan -3,00."));
        }
        // The refused edit changed nothing: stock is still -2 and no box was shown.
        QCOMPARE(onHand(), -2.0);
        QVERIFY(answers.boxes().isEmpty());
    }

    void riskLimit_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("odeme");
        QTest::addColumn<int>("faturaTipi");
        QTest::addColumn<Mode>("mode");
        // found says whether the second document must trip the risk check: selling on account or
        // by a sales invoice does, while an allowed mode, a cash counter sale and a purchase
        // return do not.
        QTest::addColumn<bool>("found");
        QTest::newRow("counter on account, refused") << Kind::Counter << codes::OdemeTipi::Veresiye << 0 << Mode::Block << true;
        QTest::newRow("counter on account, warned") << Kind::Counter << codes::OdemeTipi::Veresiye << 0 << Mode::Warn << true;
        QTest::newRow("counter on account, allowed") << Kind::Counter << codes::OdemeTipi::Veresiye << 0 << Mode::Allow << false;
        QTest::newRow("counter paid in cash") << Kind::Counter << codes::OdemeTipi::Nakit << 0 << Mode::Block << false;
        QTest::newRow("sales invoice, refused") << Kind::Invoice << 0 << codes::Tipi::SatisFatura << Mode::Block << true;
        QTest::newRow("wholesale invoice, warned") << Kind::Invoice << 0 << codes::Tipi::ToptanSatisFatura << Mode::Warn << true;
        QTest::newRow("purchase return is no sale") << Kind::Invoice << 0 << codes::Tipi::AlisIadeFatura << Mode::Block << false;
    }
    void riskLimit()
    {
        QFETCH(Kind, kind);
        QFETCH(int, odeme);
        QFETCH(int, faturaTipi);
        QFETCH(Mode, mode);
        QFETCH(bool, found);
        setMode("UYARI_RISK", mode);
        // Limit 100 and a price of 60: the first document brings the balance to 60, under the
        // limit; the second would bring it to 120, over it.
        f.execute("update cari set risk_limiti = 100 where id = :C", {{"C", cari}});
        f.execute("update stok set fiyat_1 = 60, alis_fiyat = 60 where id = :S", {{"S", urun}});
        ui::ScriptedResponder answers(ui::MessageButton::Yes);

        // 60 owed: under the limit.
        QVERIFY(issue(kind, 1, odeme, faturaTipi).saved);
        QVERIFY(answers.boxes().isEmpty());
        const double before = owing();

        const Outcome o = issue(kind, 1, odeme, faturaTipi);
        // Only a blocked, found case stays unsaved; a warning is answered Yes, so it saves after
        // one box.
        QCOMPARE(o.saved, !found || mode != Mode::Block);
        QCOMPARE(answers.boxes().size(), found && mode == Mode::Warn ? 1 : 0);
        const QString figures = QStringLiteral("Risk limiti aşılıyor: RİSKLİ MÜŞTERİ (R1): limit 100,00, bu belgeyle bakiye 120,00 (bu belge 60,00).");
        // The refused document must not have changed what the account owes.
        if (found && mode == Mode::Block) {
            QCOMPARE(o.refusal, QStringLiteral("Belge kaydedilmedi.\n") + figures);
            QCOMPARE(owing(), before);
        }
        if (found && mode == Mode::Warn)
            QVERIFY(answers.last().text.startsWith(figures));
    }

    void duplicateSupplierNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("sameSupplier");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("saved");
        QTest::newRow("same number, refused") << "A-100" << true << Mode::Block << false;
        // Refused like the exact number, so the comparison ignores case and surrounding blanks.
        QTest::newRow("other case and blanks, refused") << " a-100 " << true << Mode::Block << false;
        QTest::newRow("same number, warned, no") << "A-100" << true << Mode::Warn << false;
        QTest::newRow("same number, allowed") << "A-100" << true << Mode::Allow << true;
        QTest::newRow("another supplier's number") << "A-100" << false << Mode::Block << true;
        QTest::newRow("a new number") << "A-101" << true << Mode::Block << true;
    }
    void duplicateSupplierNumber()
    {
        QFETCH(QString, number);
        QFETCH(bool, sameSupplier);
        QFETCH(Mode, mode);
        QFETCH(bool, saved);
        const int tedarikci = f.account(QStringLiteral("TEDARİKÇİ A.Ş."), QStringLiteral("T1"));
        const int baska = f.account(QStringLiteral("BAŞKA TEDARİKÇİ"), QStringLiteral("T2"));
        // The invoice that already has "A-100", from the first supplier; its date appears in the
        // message below.
        const int first = f.invoice(codes::Tipi::AlisFatura, tedarikci, QDate(2026, 3, 12), urun, 1, 10, 1, QStringLiteral("A-100"));
        setMode("UYARI_EVRAK_NO", mode);
        // Every warning is answered No, so a warned row is not saved.
        ui::ScriptedResponder answers(ui::MessageButton::No);

        documents::Document doc(f.dm.get(), store::DocumentTable::Fatura);
        doc.start(codes::Tipi::AlisFatura);
        doc.setHeaderValue("CARI_ID", sameSupplier ? tedarikci : baska);
        doc.setHeaderValue("EVRAK_NO", number);
        doc.addLine({urun, 1.0, {}});
        const Outcome o = attempt([&] { doc.save(); });
        QCOMPARE(o.saved, saved);
        const QString figures = QStringLiteral("Aynı belge numarası: TEDARİKÇİ A.Ş. (T1) carisinin A-100 numaralı alış faturası zaten kayıtlı (12.03.2026 tarihli).");
        if (mode == Mode::Block && !saved)
            QCOMPARE(o.refusal, QStringLiteral("Belge kaydedilmedi.\n") + figures);
        if (mode == Mode::Warn)
            QCOMPARE(answers.texts(), QStringList{figures + QStringLiteral("\n\nYine de kaydedilsin mi?")});
        // The query's count goes from 1 to 2 only when the new invoice was saved.
        QCOMPARE(f.scalar("select count(*) from fatura where tipi = 70").toInt(), saved ? 2 : 1);

        // The invoice that has the number is saved again as it is: it does not clash with itself.
        documents::Document again(f.dm.get(), store::DocumentTable::Fatura);
        // Reopened and saved under whatever mode the row set, the first invoice must not be judged
        // a duplicate of itself.
        QVERIFY(again.open(first, documents::OpenMode::Edit));
        again.setHeaderValue("ACIKLAMA", QStringLiteral("düzeltildi"));
        QVERIFY(attempt([&] { again.save(); }).saved);
    }

    // Two tills, the last unit: the counter sells it on account, holding the product while its
    // cashier answers the risk warning; a stock receipt on another connection saves meanwhile.
    // It must wait, then count the counter's sale and be refused (or asked, and declined).
    void twoTillsRaceForTheLastUnit_data()
    {
        QTest::addColumn<Mode>("stockMode");
        QTest::newRow("refused") << Mode::Block;
        QTest::newRow("warned") << Mode::Warn;
    }
    void twoTillsRaceForTheLastUnit()
    {
        QFETCH(Mode, stockMode);
        // With a risk limit of 10, the counter's sale on account raises a risk warning, and its
        // answer is where the first till waits holding the product.
        setMode("UYARI_STOK", stockMode);
        setMode("UYARI_RISK", Mode::Warn);
        f.execute("update cari set risk_limiti = 10 where id = :C", {{"C", cari}});
        TFrm_DataModule* till2 = f.secondTill();

        // State shared by both threads: waits is atomic, and the asked list is guarded by the
        // mutex.
        std::atomic<int> waits{0};
        Outcome second;
        QString secondError;
        std::unique_ptr<QThread> other;
        QMutex boxes;
        QStringList asked;
        // The previous responder is kept so it can be put back once both tills have finished.
        const auto previous = ui::MessageService::setResponder([&](const ui::MessageRequest& box) {
            {
                QMutexLocker lock(&boxes);
                asked << box.text;
            }
            // Boxes raised off the main thread belong to the second till and are answered No.
            if (QThread::currentThread() != qApp->thread())
                return ui::MessageButton::No; // the second till's cashier declines
            // The first till's question: start the second till now, while we hold the product.
            other.reset(QThread::create([&] {
                try {
                    ledgers::StockReceipt r(till2);
                    r.setRetryWait([&](int) {
                        ++waits;
                        QThread::msleep(20);
                        return waits < 1000;
                    });
                    r.start(codes::StokFisTipi::StokCikis);
                    r.addProduct(urun, 1);
                    second = attempt([&] { r.saveReceipt(); });
                } catch (const std::exception& e) {
                    secondError = QString::fromUtf8(e.what());
                }
            }));
            other->start();
            QElapsedTimer t;
            t.start();
            // The first till waits until the second has retried at least three times, or 20 s,
            // then answers Yes, which lets its sale finish and release the product.
            while (waits < 3 && t.elapsed() < 20000)
                QThread::msleep(10);
            return ui::MessageButton::Yes;
        });

        pos::QuickSale sale(f.dm.get());
        sale.setUser(QStringLiteral("Kasa"));
        sale.start(codes::Tipi::HizliSatis, false);
        sale.setAccount(cari);
        sale.addProductById(urun, 1, 1);
        QString error;
        try {
            sale.pay({pos::PaymentPart{codes::OdemeTipi::Veresiye, {}, std::nullopt}});
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        QVERIFY(other);
        // Waits up to 60 s for the second till before the shared state is read.
        QVERIFY(other->wait(60000));
        ui::MessageService::setResponder(previous);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(secondError.isEmpty(), qPrintable(secondError));

        QVERIFY(waits >= 3); // the second till waited for the first
        QVERIFY(!second.saved);
        // The second till counts the counter's sale: on hand 0,00, not the 1,00 it held before the
        // race.
        const QString figures = QStringLiteral("Yetersiz stok: UYARI ÜRÜNÜ (U1), depo MERKEZ DEPO: mevcut 0,00, bu belgede 1,00, kalan -1,00.");
        if (stockMode == Mode::Block) {
            QCOMPARE(second.refusal, QStringLiteral("Belge kaydedilmedi.\n") + figures);
            // Blocked, only the risk question was asked; warned, a second box came from the other
            // till and was declined.
            QCOMPARE(asked.size(), 1);
        } else {
            QVERIFY(second.declined);
            QCOMPARE(asked.size(), 2);
            QCOMPARE(asked.last(), figures + QStringLiteral("\n\nYine de kaydedilsin mi?"));
        }
        // Only the counter's sale took the unit, and no receipt of the queried kind was stored.
        QCOMPARE(onHand(), 0.0);
        QCOMPARE(f.scalar("select count(*) from stok_fis where tipi = 2").toInt(), 0);
    }

    // The counter's payment window: a refusal is shown with the window's lead and the sale stays
    // open; a declined warning shows nothing more.
    void counterPaymentWindow()
    {
        setMode("UYARI_STOK", Mode::Block);
        auto w = counter::openCounter(codes::Tipi::HizliSatis, false);
        // Three units against the one on hand, so the payment is short by two.
        w->sale()->addProductById(urun, 3, 1);
        {
            ui::ScriptedResponder answers;
            TFrm_Nakit_Satis e(w->sale(), w.get());
            counter::button(&e, "bt_tamam")->click();
            QVERIFY(!e.paid());
            QCOMPARE(answers.boxes().size(), 1);
            // The payment window puts its own lead line before the refusal text, and the sale
            // stays unpaid.
            QVERIFY(answers.last().text.startsWith(QStringLiteral("Ödeme kaydedilemedi, satış açık kaldı.\nBelge kaydedilmedi.\nYetersiz stok: UYARI ÜRÜNÜ (U1)")));
        }
        setMode("UYARI_STOK", Mode::Warn);
        {
            ui::ScriptedResponder answers(ui::MessageButton::No);
            TFrm_Nakit_Satis e(w->sale(), w.get());
            counter::button(&e, "bt_tamam")->click();
            QVERIFY(!e.paid());
            QCOMPARE(answers.boxes().size(), 1);
            QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
            // With the default answer changed to Yes, the same window pays; stock ends at 1 - 3 =
            // -2.
            answers.setDefaultAnswer(ui::MessageButton::Yes);
            counter::button(&e, "bt_tamam")->click();
            QVERIFY(e.paid());
        }
        QCOMPARE(onHand(), -2.0);
        w->close();
    }

    // "Ayarlar" → "Uyarılar": the three choices are kept in the settings row by "Kaydet".
    void settingsPage()
    {
        shell::registerShellWindows();
        ui::ScriptedResponder answers;
        // The settings window is made through its instance holder, which is cleared once the
        // window closes; QTRY_VERIFY gives the event loop time for that.
        auto* w = TFrm_Tanimlar::instance.open([] { return new TFrm_Tanimlar; });
        w->show();
        auto* stok = w->findChild<QComboBox*>("cb_uyari_stok");
        auto* risk = w->findChild<QComboBox*>("cb_uyari_risk");
        auto* evrak = w->findChild<QComboBox*>("cb_uyari_evrak_no");
        QVERIFY(stok && risk && evrak);
        // Each choice has three entries, and a reset company starts on "İzin ver".
        QCOMPARE(stok->count(), 3);
        QCOMPARE(stok->itemText(0), QStringLiteral("İzin ver"));
        QCOMPARE(stok->currentText(), QStringLiteral("İzin ver"));
        stok->setCurrentIndex(2);
        risk->setCurrentIndex(1);
        counter::button(w, "bt_kaydet")->click();
        QTRY_VERIFY(!TFrm_Tanimlar::instance);
        // The combo index is stored as given (2 and 1), and the choice left untouched stays null.
        QCOMPARE(f.scalar("select uyari_stok from tanimlar").toInt(), 2);
        QCOMPARE(f.scalar("select uyari_risk from tanimlar").toInt(), 1);
        QVERIFY(f.scalar("select uyari_evrak_no from tanimlar").isNull());
        QVERIFY(answers.boxes().isEmpty());
        // Shown again as stored.
        w = TFrm_Tanimlar::instance.open([] { return new TFrm_Tanimlar; });
        w->show();
        // Reopened, the stored 2 shows as "Engelle".
        QCOMPARE(w->findChild<QComboBox*>("cb_uyari_stok")->currentText(), QStringLiteral("Engelle"));
        counter::button(w, "bt_iptal")->click();
        QTRY_VERIFY(!TFrm_Tanimlar::instance);
    }
};

// The class lives in a .cpp file and has Q_OBJECT, so its moc output is included here.
QTEST_MAIN(TstKayitUyarilari)
#include "tst_kayit_uyarilari.moc"
