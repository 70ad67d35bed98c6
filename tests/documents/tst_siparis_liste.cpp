// The order list and the product-based order tracking list, driven as a user drives them.
#include "reports/fixture.h"
#include "reports/modal.h"

#include "documents/document.h"
#include "documents/fatura.h"
#include "documents/fatura_liste.h"
#include "documents/irsaliye.h"
#include "documents/registration.h"
#include "documents/siparis.h"
#include "documents/siparis_liste.h"
#include "master/registration.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "store/codes.h"
#include "ui/datagrid.h"
#include "ui/kindchooser.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using documents::Document;
using documents::OpenMode;
using store::DocumentTable;

namespace {
struct Line {
    double miktar;
};
} // namespace

class TstSiparisListe : public QObject {
    Q_OBJECT

    testsupport::ReportFixture fx_;
    // The two lowest stock keys; stok2 is used only by the tracking test's order.
    int stok = 0, stok2 = 0;
    // Name of stok2, searched for lower-cased in the tracking list.
    QString stokAdi;

    QVariant committed(const QString& sql, const QVariantMap& params = {})
    {
        data::Database db;
        db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db.open();
        data::Transaction tr(&db);
        return data::Query::scalar(&db, &tr, sql, params);
    }
    // Executes one statement and commits it on its own connection. It is used to change rows
    // directly, without a document: closing an order or a line, or deleting an invoice.
    void run(const QString& sql, const QVariantMap& params = {})
    {
        data::Database db;
        db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db.open();
        data::Transaction tr(&db);
        data::Query::execute(&db, &tr, sql, params);
        tr.commit();
    }
    // The key is read in one committed read and the insert runs on another connection. Every
    // account gets the same address.
    int newAccount(const QString& name)
    {
        const int id = committed("select gen_id(gen_cari_id, 1) from rdb$database").toInt();
        run("insert into cari (id, unvani, adres) values (:ID, :U, 'Çarşı Cad. 5')", {{"ID", id}, {"U", name}});
        return id;
    }
    // A saved order; returns its key. Its lines are in order of `quantities`.
    QVariant order(int tipi, int cari, const QList<double>& quantities, const QString& number = {}, int product = 0)
    {
        Document d(fx_.dm.get(), DocumentTable::Siparis);
        d.start(tipi);
        d.setHeaderValue("CARI_ID", cari);
        // With no number given, EVRAK_NO keeps whatever start set.
        if (!number.isEmpty())
            d.setHeaderValue("EVRAK_NO", number);
        // A fixed delivery place, so the transfer test can check that it is carried into the new
        // document.
        d.setHeaderValue("TESLIM_YERI", "Depo kapısı");
        for (double m : quantities)
            d.addLine({product ? product : stok, m, {}});
        // The key is read before save and returned as the order's key.
        const QVariant id = d.id();
        d.save();
        return id;
    }
    // Keys of an order's lines, ascending by id, which the tests index as the order in which the
    // lines were added.
    QList<QVariant> orderLines(const QVariant& orderId)
    {
        data::Database db;
        db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db.open();
        data::Transaction tr(&db);
        data::Query q(&db, &tr, "select id from siparis_satir where siparis_id = :ID order by id");
        q.setParam("ID", orderId);
        q.exec();
        QList<QVariant> ids;
        while (q.next())
            ids << q.value("ID");
        return ids;
    }
    // Delivers `miktar` of an order line by a saved document of `table`.
    void deliver(DocumentTable table, const QVariant& line, double miktar)
    {
        // Account and direction come from the order line itself, so one helper serves sales and
        // purchase orders alike.
        const QVariant cari = committed("select cari_id from siparis_satir where id = :ID", {{"ID", line}});
        const int gc = committed("select giris_cikis from siparis_satir where id = :ID", {{"ID", line}}).toInt();
        Document d(fx_.dm.get(), table);
        // deliveryKind picks the note or invoice kind from the line's direction and whether an
        // invoice is wanted.
        d.start(documents::deliveryKind(gc, table == DocumentTable::Fatura));
        d.setHeaderValue("CARI_ID", cari);
        QCOMPARE(d.transferOrderLines({line}), 1);
        // The quantity is overwritten after the transfer and may exceed what is pending;
        // overDelivery saves 12 against 10.
        d.setLineValue(0, "MIKTAR", miktar);
        d.save();
    }
    // The whole committed row, keyed by column name in upper case; with no row, QList::value(0)
    // yields an empty map.
    QVariantMap lineRow(const QVariant& line)
    {
        data::Database db;
        db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db.open();
        data::Transaction tr(&db);
        data::Query q(&db, &tr, "select * from siparis_satir where id = :ID");
        q.setParam("ID", line);
        q.exec();
        return q.fetchAll().value(0);
    }

    // Runs the list command on the given main window and returns the list's single instance, which
    // is null if it did not open.
    TFrm_Siparis_Liste* list(TFrm_Ana_Form& main)
    {
        main.run(shell::Cmd::SiparisListesi);
        return TFrm_Siparis_Liste::instance.get();
    }
    // Puts the list on the order `id` after a search for its number.
    static void search(TFrm_Siparis_Liste* w, const QString& number)
    {
        w->findChild<QLineEdit*>("ed_evrak_no")->setText(number);
        w->findChild<QPushButton*>("bt_sorgula")->click();
    }
    // Sorted, so the comparison does not depend on the grid's row order.
    static QStringList shownNumbers(documents::InvoiceListBase* w, const QString& field = QStringLiteral("EVRAK_NO"))
    {
        QStringList n;
        for (int r = 0; r < w->grid()->rowCount(); ++r)
            n << w->grid()->displayText(r, field);
        n.sort();
        return n;
    }

private slots:
    void initTestCase()
    {
        fx_.open();
        fx_.firma->Tbl_Kullanicilar->open();
        QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
        master::registerWindows();
        documents::registerWindows();
        stok = committed("select first 1 id from stok order by id").toInt();
        // The next stock key above stok; toInt gives 0 if there is none.
        stok2 = committed("select first 1 id from stok where id > :S order by id", {{"S", stok}}).toInt();
        stokAdi = committed("select stok_adi from stok where id = :ID", {{"ID", stok2}}).toString();
    }

    // Both commands open their list modeless above the main window; a second command raises the
    // same one, "Sorgula" searches, "KAPAT" frees it.
    void menu_data()
    {
        // Columns: the command to run, the expected window title, and the expected heading label.
        QTest::addColumn<int>("cmd");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("heading");
        QTest::newRow("Sipariş Listesi") << int(shell::Cmd::SiparisListesi) << "Sipariş Listesi" << "SİPARİŞ LİSTESİ";
        QTest::newRow("Ürün Bazında Sipariş İzleme")
            << int(shell::Cmd::UrunBazindaSiparisIzleme) << "Ürün Bazında Sipariş İzleme" << "ÜRÜN BAZINDA SİPARİŞ İZLEME";
    }
    void menu()
    {
        QFETCH(int, cmd);
        QFETCH(QString, caption);
        QFETCH(QString, heading);
        // Maps the command to the singleton that it opens.
        const auto instance = [cmd]() -> documents::InvoiceListBase* {
            if (shell::Cmd(cmd) == shell::Cmd::SiparisListesi)
                return TFrm_Siparis_Liste::instance.get();
            return TFrm_Siparis_Liste_Stok::instance.get();
        };
        TFrm_Ana_Form main;
        main.show();
        main.run(shell::Cmd(cmd));
        documents::InvoiceListBase* w = instance();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        // The list is parented to the main window, not to the desktop.
        QCOMPARE(w->parentWidget(), &main);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->findChild<QLabel*>("lb_baslik")->text(), heading);
        // Running the command again must return the same window, not a second one.
        main.run(shell::Cmd(cmd));
        QCOMPARE(instance(), w);
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QVERIFY(w->hasSearched());
        // "Yeni": the main window's own command, so the order editor opens beside the list.
        w->findChild<QAction*>("mi_yeni_alinan")->trigger();
        QVERIFY(TFrm_Siparis::instance);
        QCOMPARE(TFrm_Siparis::instance->document()->tipi(), codes::Tipi::AlinanSiparis);
        TFrm_Siparis::instance->findChild<QPushButton*>("bt_iptal")->click();
        // The instance is cleared only after the cancel has been processed, so QTRY_VERIFY polls
        // the event loop until that happens.
        QTRY_VERIFY(!TFrm_Siparis::instance);
        w->findChild<QPushButton*>("bt_kapat")->click();
        QTRY_VERIFY(!instance());
    }

    // Each filter alone, on a set of orders made for it.
    void filters_data()
    {
        // Text fields, kind choosers and direction, with the sorted order numbers expected for
        // each row.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("cari");
        QTest::addColumn<QList<int>>("tipi");
        QTest::addColumn<QList<int>>("kapandi");
        QTest::addColumn<QList<int>>("statu");
        QTest::addColumn<int>("girisCikis");
        QTest::addColumn<QStringList>("expected");
        const QList<int> none;
        // Every row after the first two searches with F, the first letter of all four numbers made
        // for this test.
        QTest::newRow("evrak no") << "F-2" << "" << none << none << none << 0 << QStringList{"F-2"};
        // % is matched as a literal character: F% finds only F%9, not every number that begins
        // with F.
        QTest::newRow("evrak no, % matches itself") << "F%" << "" << none << none << none << 0 << QStringList{"F%9"};
        // Lower-case "ılık" finds the account "ILIK SU TİCARET", so the comparison follows Turkish
        // dotless and dotted i.
        QTest::newRow("account, Turkish case") << "F" << "ılık" << none << none << none << 0 << QStringList{"F-1", "F-2"};
        QTest::newRow("kind") << "F" << "" << QList<int>{101} << none << none << 0 << QStringList{"F-3"};
        // Direction 1 leaves only the purchase order F-3. The other rows pass 0, and still get
        // orders of both kinds back, so 0 adds no direction filter.
        QTest::newRow("direction") << "F" << "" << none << none << none << 1 << QStringList{"F-3"};
        QTest::newRow("closed") << "F" << "" << none << QList<int>{2} << none << 0 << QStringList{"F-2"};
        // Open (kapandi 1) drops only F-2, the one order that was closed.
        QTest::newRow("open") << "F" << "" << none << QList<int>{1} << none << 0 << QStringList{"F%9", "F-1", "F-3"};
        // Delivered status 2 keeps only F-1, whose single line was delivered in full.
        QTest::newRow("delivered") << "F" << "" << none << none << QList<int>{2} << 0 << QStringList{"F-1"};
        QTest::newRow("waiting and delivered")
            << "F" << "" << none << none << QList<int>{1, 2} << 0 << QStringList{"F%9", "F-1", "F-2", "F-3"};
    }
    void filters()
    {
        QFETCH(QString, number);
        QFETCH(QString, cari);
        QFETCH(QList<int>, tipi);
        QFETCH(QList<int>, kapandi);
        QFETCH(QList<int>, statu);
        QFETCH(int, girisCikis);
        QFETCH(QStringList, expected);
        // The function runs once per data row, so the function-local flag lets the orders be made
        // on the first row only.
        static bool made = false;
        if (!made) {
            made = true;
            const int ilik = newAccount("ILIK SU TİCARET");
            const int other = newAccount("BAŞKA FİRMA");
            // F-1 is fully delivered (2 of 2), F-2 is closed by a direct update, and F-3
            // (purchase) and F%9 (sales) belong to another account.
            const QVariant f1 = order(codes::Tipi::AlinanSiparis, ilik, {2}, "F-1");
            deliver(DocumentTable::Irsaliye, orderLines(f1).first(), 2);
            const QVariant f2 = order(codes::Tipi::AlinanSiparis, ilik, {2}, "F-2");
            run("update siparis set kapandi = 2 where id = :ID", {{"ID", f2}});
            order(codes::Tipi::VerilenSiparis, other, {2}, "F-3");
            order(codes::Tipi::AlinanSiparis, other, {2}, "F%9");
        }
        TFrm_Ana_Form main;
        TFrm_Siparis_Liste* w = list(main);
        // Each data row opens its own list; the guard closes it even when a comparison fails.
        const auto close = qScopeGuard([w] { w->close(); });
        w->findChild<QLineEdit*>("ed_evrak_no")->setText(number);
        w->findChild<QLineEdit*>("ed_cari")->setText(cari);
        w->findChild<ui::KindChooser*>("cb_tipi")->setChosen(tipi);
        w->findChild<ui::KindChooser*>("cb_kapandi")->setChosen(kapandi);
        w->findChild<ui::KindChooser*>("cb_statu")->setChosen(statu);
        auto* gc = w->findChild<QComboBox*>("cb_giris_cikis");
        // Selects the combo entry whose data equals girisCikis.
        gc->setCurrentIndex(gc->findData(girisCikis));
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(shownNumbers(w), expected);
    }

    // "Sil" deletes only an untouched order; anything else stays as it was, and the window says
    // why.
    void remove_data()
    {
        // Each row names the order's state and whether "Sil" must remove it.
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("untouched") << "untouched" << true;
        QTest::newRow("partly delivered") << "partly" << false;
        QTest::newRow("closed") << "closed" << false;
    }
    void remove()
    {
        QFETCH(QString, state);
        QFETCH(bool, deleted);
        ui::ScriptedResponder answers;
        // The state is part of the account name and order number, so every row works on its own
        // order.
        const int cari = newAccount("SİLME " + state);
        const QString number = "SIL-" + state;
        const QVariant id = order(codes::Tipi::AlinanSiparis, cari, {10, 4}, number);
        if (state == "partly")
            deliver(DocumentTable::Irsaliye, orderLines(id).first(), 3);
        if (state == "closed")
            run("update siparis set kapandi = 2 where id = :ID", {{"ID", id}});
        // Delivered total before "Sil": 0, or 3 in the partly delivered row; a refused delete must
        // leave it unchanged.
        const double delivered = committed("select sum(teslim_miktari) from siparis_satir where siparis_id = :ID", {{"ID", id}}).toDouble();

        TFrm_Ana_Form main;
        TFrm_Siparis_Liste* w = list(main);
        const auto close = qScopeGuard([w] { w->close(); });
        search(w, number);
        QCOMPARE(w->grid()->rowCount(), 1);
        // The first box is the confirmation, captioned Dikkat, and it is answered Yes in every
        // row.
        answers.enqueue(ui::MessageButton::Yes);
        w->findChild<QPushButton*>("bt_sil")->click();
        QCOMPARE(answers.boxes().first().caption, QStringLiteral("Dikkat"));
        // A delete removes the header and both lines; a refusal keeps 1 header and 2 lines.
        QCOMPARE(committed("select count(*) from siparis where id = :ID", {{"ID", id}}).toInt(), deleted ? 0 : 1);
        QCOMPARE(committed("select count(*) from siparis_satir where siparis_id = :ID", {{"ID", id}}).toInt(), deleted ? 0 : 2);
        if (deleted) {
            // On success the confirmation is the only box shown, and the row leaves the grid.
            QCOMPARE(answers.boxes().size(), 1);
            QCOMPARE(w->grid()->rowCount(), 0);
        } else {
            QCOMPARE(answers.last().text, QStringLiteral("İşlem gören kayıt silinemez !"));
            QCOMPARE(committed("select sum(teslim_miktari) from siparis_satir where siparis_id = :ID", {{"ID", id}}).toDouble(),
                     delivered);
            QCOMPARE(w->grid()->rowCount(), 1);
        }
    }

    // A line another document took after the list was read: the list's stale row says
    // "untouched", the database does not, and nothing is deleted.
    void removeAfterDeliveryElsewhere()
    {
        ui::ScriptedResponder answers;
        const int cari = newAccount("GEÇ TESLİM");
        const QVariant id = order(codes::Tipi::AlinanSiparis, cari, {5}, "SIL-GEC");
        TFrm_Ana_Form main;
        TFrm_Siparis_Liste* w = list(main);
        const auto close = qScopeGuard([w] { w->close(); });
        search(w, "SIL-GEC");
        // The grid's status is read when the search runs and is not refreshed afterwards.
        QCOMPARE(w->grid()->displayText(0, "STATU"), QStringLiteral("Bekliyor"));
        // Another till delivers it: the list hears nothing of it.
        {
            // A dispatch note and one line are written straight to irsaliye and irsaliye_satir and
            // committed, with no document and no change notice; only siparis_satir_id ties the 2
            // units to the order line.
            data::Database db;
            db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
            db.open();
            data::Transaction tr(&db);
            const QVariant note = data::Query::scalar(&db, &tr, "select gen_id(gen_irsaliye_id, 1) from rdb$database");
            data::Query::execute(&db, &tr,
                                 "insert into irsaliye (id, tipi, giris_cikis, cari_id, tarih) values (:ID, 54, 2, :C, current_date)",
                                 {{"ID", note}, {"C", cari}});
            data::Query::execute(&db, &tr,
                                 "insert into irsaliye_satir (id, irsaliye_id, tipi, giris_cikis, cari_id, tarih, stok_id, miktar, "
                                 "siparis_satir_id) values (gen_id(gen_irsaliye_satir_id, 1), :ID, 54, 2, :C, current_date, :S, 2, :L)",
                                 {{"ID", note}, {"C", cari}, {"S", stok}, {"L", orderLines(id).first()}});
            tr.commit();
        }
        // The stale grid row still says Bekliyor, yet the delete is refused, so the check is made
        // against the database.
        w->findChild<QPushButton*>("bt_sil")->click();
        QCOMPARE(answers.last().text, QStringLiteral("İşlem gören kayıt silinemez !"));
        QCOMPARE(committed("select count(*) from siparis_satir where siparis_id = :ID", {{"ID", id}}).toInt(), 1);
    }

    // "Sipariş Durumu": closing takes the order's lines off every transfer tab, reopening
    // gives them back; the list shows the state at once.
    void closing()
    {
        const int cari = newAccount("KAPATILAN");
        const QVariant id = order(codes::Tipi::AlinanSiparis, cari, {3}, "KAP-1");
        TFrm_Ana_Form main;
        TFrm_Siparis_Liste* w = list(main);
        const auto close = qScopeGuard([w] { w->close(); });
        search(w, "KAP-1");
        // "Kapandı" closes the selected order without a new search.
        w->findChild<QAction*>("mi_kapandi")->trigger();
        QCOMPARE(committed("select kapandi from siparis where id = :ID", {{"ID", id}}).toInt(), 2);
        // Closing sets kapandi on the header and statu_siparis on every line, and the grid shows
        // the new state at once.
        QCOMPARE(committed("select statu_siparis from siparis_satir where siparis_id = :ID", {{"ID", id}}).toInt(), 2);
        QCOMPARE(w->grid()->displayText(0, "KAPANDI"), QStringLiteral("Kapandı"));
        // Closed: "Aktar" opens nothing and the editor opens it read-only.
        w->findChild<QPushButton*>("bt_aktar_fatura")->click();
        QVERIFY(!TFrm_Fatura::instance);
        w->findChild<QPushButton*>("bt_duzenle")->click();
        QVERIFY(TFrm_Siparis::instance);
        QVERIFY(TFrm_Siparis::instance->document()->isViewOnly());
        TFrm_Siparis::instance->findChild<QPushButton*>("bt_iptal")->click();
        QTRY_VERIFY(!TFrm_Siparis::instance);

        // "Bekliyor" reopens: header and lines both go back to 1.
        w->findChild<QAction*>("mi_bekliyor")->trigger();
        QCOMPARE(committed("select kapandi from siparis where id = :ID", {{"ID", id}}).toInt(), 1);
        QCOMPARE(committed("select statu_siparis from siparis_satir where siparis_id = :ID", {{"ID", id}}).toInt(), 1);
        QCOMPARE(w->grid()->displayText(0, "KAPANDI"), QStringLiteral("Bekliyor"));
    }

    // "Aktar": a new dispatch note or invoice of the matching kind with the order's account and
    // delivery fields and every pending line; a line closed by hand is skipped and named.
    void transfer_data()
    {
        // Every pairing of note or invoice with sales or purchase order, and the document kind
        // each should produce.
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<int>("orderKind");
        QTest::addColumn<int>("kind");
        QTest::newRow("sales dispatch note") << false << codes::Tipi::AlinanSiparis << codes::Tipi::SatisIrsaliye;
        QTest::newRow("sales invoice") << true << codes::Tipi::AlinanSiparis << codes::Tipi::SatisFatura;
        QTest::newRow("purchase dispatch note") << false << codes::Tipi::VerilenSiparis << codes::Tipi::AlisIrsaliye;
        QTest::newRow("purchase invoice") << true << codes::Tipi::VerilenSiparis << codes::Tipi::AlisFatura;
    }
    void transfer()
    {
        QFETCH(bool, invoice);
        QFETCH(int, orderKind);
        QFETCH(int, kind);
        ui::ScriptedResponder answers;
        // Account name and order number are made from the row's values, so every row has its own
        // order.
        const int cari = newAccount(QStringLiteral("AKTARILAN %1 %2").arg(invoice).arg(orderKind));
        const QString number = QStringLiteral("AKT-%1-%2").arg(invoice).arg(orderKind);
        const QVariant id = order(orderKind, cari, {10, 5, 2}, number);
        const QList<QVariant> lines = orderLines(id);
        deliver(DocumentTable::Irsaliye, lines[0], 7);                                   // 3 pending
        // Closed directly in the line's statu, with its 5 still pending.
        run("update siparis_satir set statu = 2 where id = :ID", {{"ID", lines[1]}}); // closed by hand
        const int before = committed(invoice ? "select count(*) from fatura" : "select count(*) from irsaliye").toInt();

        TFrm_Ana_Form main;
        TFrm_Siparis_Liste* w = list(main);
        const auto close = qScopeGuard([w] { w->close(); });
        search(w, number);
        QCOMPARE(w->grid()->rowCount(), 1);
        QVariant docId;
        const auto check = [&](documents::DocumentEditor* e) {
            Document* d = e->document();
            docId = d->id();
            QCOMPARE(d->tipi(), kind);
            QCOMPARE(d->headerValue("CARI_ID").toInt(), cari);
            QCOMPARE(d->headerValue("TESLIM_YERI").toString(), QStringLiteral("Depo kapısı"));
            QCOMPARE(d->lineCount(), 2);
            QCOMPARE(d->lines()->value(0, "MIKTAR").toDouble(), 3.0);
            QCOMPARE(d->lines()->value(1, "MIKTAR").toDouble(), 2.0);
            QCOMPARE(d->lines()->value(0, "SIPARIS_SATIR_ID"), lines[0]);
            QCOMPARE(d->lines()->value(1, "SIPARIS_SATIR_ID"), lines[2]);
            QVERIFY(!e->findChild<ui::LookupCombo*>("lc_cari")->isEnabled());
            QCOMPARE(answers.boxes().size(), 1);
            QVERIFY(answers.last().text.startsWith(QStringLiteral("Kapanmış ya da bekleyen miktarı kalmamış 1 sipariş satırı")));
            e->findChild<QPushButton*>("bt_kaydet")->click();
        };
        // Each branch hooks the editor type that its button opens; opened.happened() fails the
        // test if none was shown.
        if (invoice) {
            testsupport::OnModal<TFrm_Fatura> opened([&](TFrm_Fatura* f) { check(f); });
            w->findChild<QPushButton*>("bt_aktar_fatura")->click();
            QVERIFY(opened.happened());
        } else {
            testsupport::OnModal<TFrm_Irsaliye> opened([&](TFrm_Irsaliye* f) { check(f); });
            w->findChild<QPushButton*>("bt_aktar_irsaliye")->click();
            QVERIFY(opened.happened());
        }
        // docId is set only if the check ran inside the editor.
        QVERIFY(!docId.isNull());
        const QString table = invoice ? "fatura" : "irsaliye";
        QCOMPARE(committed(QStringLiteral("select count(*) from %1").arg(table)).toInt(), before + 1);
        QCOMPARE(committed(QStringLiteral("select tipi from %1 where id = :ID").arg(table), {{"ID", docId}}).toInt(), kind);
        QCOMPARE(committed(QStringLiteral("select count(*) from %1_satir where %1_id = :ID").arg(table), {{"ID", docId}}).toInt(), 2);
        // The sales kinds are numbered, the purchase kinds take the supplier's number.
        const QString evrak = committed(QStringLiteral("select evrak_no from %1 where id = :ID").arg(table), {{"ID", docId}}).toString();
        QCOMPARE(evrak.isEmpty(), orderKind == codes::Tipi::VerilenSiparis);
        QCOMPARE(lineRow(lines[0]).value("BEKLEYEN_MIKTAR").toDouble(), 0.0);
        QCOMPARE(lineRow(lines[1]).value("BEKLEYEN_MIKTAR").toDouble(), 5.0); // skipped: still 5, closed
        QCOMPARE(lineRow(lines[2]).value("BEKLEYEN_MIKTAR").toDouble(), 0.0);
        // The order header reads 2, although the hand-closed line still shows 5 pending.
        QCOMPARE(committed("select statu from siparis where id = :ID", {{"ID", id}}).toInt(), 2);
        // The list re-read on the document's notice.
        QCOMPARE(w->grid()->displayText(0, "STATU"), QStringLiteral("Teslim Edildi"));
        // Delivered: a second "Aktar" opens nothing.
        answers.setDefaultAnswer(ui::MessageButton::Yes);
        w->findChild<QPushButton*>(invoice ? "bt_aktar_fatura" : "bt_aktar_irsaliye")->click();
        // Still only the one new document.
        QCOMPARE(committed(QStringLiteral("select count(*) from %1").arg(table)).toInt(), before + 1);
    }

    // "İptal" in the editor "Aktar" opened leaves nothing: no document, nothing delivered.
    void transferCancelled()
    {
        const int cari = newAccount("VAZGEÇİLEN");
        const QVariant id = order(codes::Tipi::AlinanSiparis, cari, {4}, "AKT-IPTAL");
        const int before = committed("select count(*) from irsaliye").toInt();
        TFrm_Ana_Form main;
        TFrm_Siparis_Liste* w = list(main);
        const auto close = qScopeGuard([w] { w->close(); });
        search(w, "AKT-IPTAL");
        // The editor gets the one pending line of 4 and is cancelled without saving.
        testsupport::OnModal<TFrm_Irsaliye> opened([&](TFrm_Irsaliye* e) {
            QCOMPARE(e->document()->lineCount(), 1);
            e->findChild<QPushButton*>("bt_iptal")->click();
        });
        w->findChild<QPushButton*>("bt_aktar_irsaliye")->click();
        QVERIFY(opened.happened());
        QCOMPARE(committed("select count(*) from irsaliye").toInt(), before);
        // Nothing was delivered: all 4 are still pending.
        QCOMPARE(lineRow(orderLines(id).first()).value("BEKLEYEN_MIKTAR").toDouble(), 4.0);
        // A new note afterwards is an empty one: the handed-over order was used once.
        testsupport::OnModal<TFrm_Irsaliye> fresh([&](TFrm_Irsaliye* e) {
            QCOMPARE(e->document()->lineCount(), 0);
            e->findChild<QPushButton*>("bt_iptal")->click();
        });
        main.run(shell::Cmd::SatisIrsaliyesi);
        QVERIFY(fresh.happened());
    }

    // Delivering more than ordered is allowed by the rules: the pending quantity goes below
    // zero, the line and the order count as delivered, and nothing more is offered.
    void overDelivery()
    {
        const int cari = newAccount("FAZLA TESLİM");
        const QVariant id = order(codes::Tipi::AlinanSiparis, cari, {10});
        const QVariant line = orderLines(id).first();
        // 12 delivered against 10 ordered: pending becomes 10 - 12 = -2, and both the line and the
        // order read statu 2.
        deliver(DocumentTable::Fatura, line, 12);
        const QVariantMap r = lineRow(line);
        QCOMPARE(r.value("TESLIM_MIKTARI").toDouble(), 12.0);
        QCOMPARE(r.value("BEKLEYEN_MIKTAR").toDouble(), -2.0);
        QCOMPARE(r.value("STATU").toInt(), 2);
        QCOMPARE(committed("select statu from siparis where id = :ID", {{"ID", id}}).toInt(), 2);
        Document d(fx_.dm.get(), DocumentTable::Irsaliye);
        d.start(codes::Tipi::SatisIrsaliye);
        d.setHeaderValue("CARI_ID", cari);
        QStringList skipped;
        // A negative pending quantity offers nothing: the line is skipped and named.
        QCOMPARE(d.transferOrderLines({line}, &skipped), 0);
        QCOMPARE(skipped.size(), 1);
        d.cancel();
    }

    // The tracking list shows the database's figures for each order line: after a partial
    // delivery by a dispatch note, then by an invoice, and after the invoice is deleted again.
    void tracking()
    {
        const int cari = newAccount("İZLENEN MÜŞTERİ");
        // Two lines of 10 and 6, of stok2, so the stock-name search finds this order's lines.
        const QVariant id = order(codes::Tipi::AlinanSiparis, cari, {10, 6}, "IZL-1", stok2);
        const QList<QVariant> lines = orderLines(id);
        TFrm_Ana_Form main;
        main.run(shell::Cmd::UrunBazindaSiparisIzleme);
        TFrm_Siparis_Liste_Stok* w = TFrm_Siparis_Liste_Stok::instance.get();
        QVERIFY(w);
        const auto close = qScopeGuard([w] { w->close(); });
        // Lower-cased stock name and a lower-case partial account name; the search still finds
        // both rows.
        w->findChild<QLineEdit*>("ed_stok")->setText(stokAdi.toLower());
        w->findChild<QLineEdit*>("ed_cari")->setText("izlenen");
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 2);

        // Grid row of each order line, checked against the database's line.
        const auto check = [&](double firstDelivered, double secondDelivered) {
            const double delivered[] = {firstDelivered, secondDelivered};
            for (int i = 0; i < 2; ++i) {
                int row = -1;
                for (int r = 0; r < w->grid()->rowCount(); ++r)
                    if (w->grid()->rawValue(r, "ID") == lines[i])
                        row = r;
                QVERIFY(row >= 0);
                const QVariantMap db = lineRow(lines[i]);
                QCOMPARE(db.value("TESLIM_MIKTARI").toDouble(), delivered[i]);
                QCOMPARE(w->grid()->rawValue(row, "TESLIM_MIKTARI").toDouble(), delivered[i]);
                QCOMPARE(w->grid()->rawValue(row, "BEKLEYEN_MIKTAR").toDouble(), db.value("MIKTAR").toDouble() - delivered[i]);
                QCOMPARE(w->grid()->rawValue(row, "STATU"), db.value("STATU"));
                QCOMPARE(w->grid()->displayText(row, "SIPARIS_EVRAK_NO"), QStringLiteral("IZL-1"));
                QCOMPARE(w->grid()->displayText(row, "UNVANI"), QStringLiteral("İZLENEN MÜŞTERİ"));
            }
        };
        check(0, 0);
        deliver(DocumentTable::Irsaliye, lines[0], 4);
        check(4, 0);
        deliver(DocumentTable::Fatura, lines[0], 6);
        deliver(DocumentTable::Fatura, lines[1], 1);
        check(10, 1);
        QCOMPARE(w->grid()->displayText(0, "STATU") + w->grid()->displayText(1, "STATU"),
                 QStringLiteral("KapandıBekliyor"));
        // The invoices go: what they delivered is pending again.
        const QVariant inv = committed("select max(fatura_id) from fatura_satir where siparis_satir_id = :ID", {{"ID", lines[1]}});
        run("delete from fatura where id = :ID", {{"ID", inv}});
        // The direct delete sends no notice of its own, so one is raised before searching again.
        documents::notifyDocumentsChanged(DocumentTable::Fatura);
        w->findChild<QPushButton*>("bt_sorgula")->click();
        check(10, 0);

        // "Teslimat": only lines still waiting.
        w->findChild<ui::KindChooser*>("cb_statu")->setChosen({1});
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 1);
        QCOMPARE(w->grid()->rawValue(0, "ID"), lines[1]);
        // "İncele" opens the order behind the line.
        w->findChild<QPushButton*>("bt_incele")->click();
        QVERIFY(TFrm_Siparis::instance);
        QCOMPARE(TFrm_Siparis::instance->document()->id(), id);
        TFrm_Siparis::instance->findChild<QPushButton*>("bt_iptal")->click();
        QTRY_VERIFY(!TFrm_Siparis::instance);
    }
};

QTEST_MAIN(TstSiparisListe)
#include "tst_siparis_liste.moc"
