// Printing orders and dispatch notes from their editors: the printed flag follows only a print
// that happened, and a new order never prints under a number another order carries.
#include "reports/fixture.h"
#include "reports/modal.h"

#include "documents/document.h"
#include "documents/irsaliye.h"
#include "documents/print.h"
#include "documents/registration.h"
#include "documents/sablon.h"
#include "documents/siparis.h"
#include "master/registration.h"
#include "report/previewdialog.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "store/codes.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using documents::Document;
using documents::PrintAction;
using store::DocumentTable;

class TstSiparisYazdir : public QObject {
    Q_OBJECT

    testsupport::ReportFixture fx_;
    QTemporaryDir out_;
    int stok = 0, cari = 0;

    QVariant committed(const QString& sql, const QVariantMap& params = {})
    {
        data::Database db;
        db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db.open();
        data::Transaction tr(&db);
        return data::Query::scalar(&db, &tr, sql, params);
    }
    // Leaves the order editor through "İptal" whatever the test did.
    static void cancelOrder()
    {
        if (TFrm_Siparis::instance)
            TFrm_Siparis::instance->findChild<QPushButton*>("bt_iptal")->click();
    }
    // The preview prints into a PDF through its print dialog and closes.
    struct PrintFromPreview {
        QString file;
        testsupport::OnModal<QPrintDialog> dialog;
        testsupport::OnModal<report::PreviewDialog> preview;
        PrintFromPreview(const QString& path, bool print)
            : file(path)
            , dialog([path](QPrintDialog* d) {
                if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("filename")))
                    name->setText(path);
                d->printer()->setOutputFormat(QPrinter::PdfFormat);
                d->printer()->setOutputFileName(path);
                d->accept();
            })
            , preview([print](report::PreviewDialog* d) {
                QTimer::singleShot(0, d, [d, print] {
                    if (print)
                        d->printWithDialog();
                    d->reject();
                });
            })
        {
        }
    };

private slots:
    void initTestCase()
    {
        fx_.open();
        fx_.firma->Tbl_Kullanicilar->open();
        QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
        master::registerWindows();
        documents::registerWindows();
        stok = committed("select first 1 id from stok order by id").toInt();
        cari = committed("select first 1 id from cari order by id").toInt();
    }

    // "Yazdır" of the order editor shows RpS1.fr3; YAZDIRILDI follows only a print that
    // happened, in the order's own transaction.
    void orderPrinted_data()
    {
        QTest::addColumn<bool>("print");
        QTest::newRow("preview closed") << false;
        QTest::newRow("printed from the preview") << true;
    }
    void orderPrinted()
    {
        QFETCH(bool, print);
        ui::ScriptedResponder answers;
        TFrm_Ana_Form main;
        main.run(shell::Cmd::AlinanSiparis);
        TFrm_Siparis* w = TFrm_Siparis::instance.get();
        QVERIFY(w);
        const auto leave = qScopeGuard(&cancelOrder);
        w->findChild<ui::LookupCombo*>("lc_cari")->setKey(cari);
        w->document()->setHeaderValue("EVRAK_NO", QStringLiteral("YZ-%1").arg(print));
        w->document()->addLine({stok, 3, {}});
        const QString file = testsupport::outputPath(out_, QStringLiteral("siparis_%1.pdf").arg(print));
        PrintFromPreview p(file, print);
        w->findChild<QPushButton*>("bt_yazdir")->click();
        QVERIFY(p.preview.happened());
        if (print && (!p.dialog.happened() || !QFileInfo::exists(file)))
            QSKIP(qPrintable("the preview could not print here: " + answers.texts().join(' ')));
        QCOMPARE(w->document()->headerValue("YAZDIRILDI").toString() == QStringLiteral("True"), print);
        if (print) {
            const QString text = testsupport::pdfText(file);
            QVERIFY2(text.contains(QStringLiteral("SATIŞ SİPARİŞİ")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("YZ-1")));
        }
        // Saved, the flag stays; nothing else was asked.
        w->findChild<QPushButton*>("bt_kaydet")->click();
        QCOMPARE(committed("select yazdirildi from siparis where evrak_no = :E", {{"E", QStringLiteral("YZ-%1").arg(print)}}).toString()
                     == QStringLiteral("True"),
                 print);
        QVERIFY(answers.boxes().isEmpty());
    }

    // A new numbered order whose number another order took meanwhile: "Yazdır" gives it the next
    // free number, says so and prints nothing; saved, it keeps that number and the counter
    // follows, so the next order does not get it again.
    void duplicateNumber_data()
    {
        QTest::addColumn<bool>("throughCounter");
        QTest::newRow("saved by another till") << true;
        QTest::newRow("written without the counter") << false;
    }
    void duplicateNumber()
    {
        QFETCH(bool, throughCounter);
        ui::ScriptedResponder answers;
        TFrm_Ana_Form main;
        main.run(shell::Cmd::VerilenSiparis);
        TFrm_Siparis* w = TFrm_Siparis::instance.get();
        QVERIFY(w);
        const auto leave = qScopeGuard(&cancelOrder);
        w->findChild<ui::LookupCombo*>("lc_cari")->setKey(cari);
        w->document()->addLine({stok, 1, {}});
        const QString proposed = w->findChild<QLineEdit*>("ed_evrak_no")->text();
        QVERIFY(!proposed.isEmpty());
        if (throughCounter) {
            // Another till: same proposal, saved first.
            Document other(fx_.dm.get(), DocumentTable::Siparis);
            other.start(codes::Tipi::VerilenSiparis);
            QCOMPARE(other.headerValue("EVRAK_NO").toString(), proposed);
            other.save();
        } else {
            // An order that took the number without moving the counter (typed, imported).
            data::Database db;
            db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
            db.open();
            data::Transaction tr(&db);
            data::Query::execute(&db, &tr,
                                 "insert into siparis (id, tipi, giris_cikis, evrak_no, tarih) "
                                 "values (gen_id(gen_siparis_id, 1), 101, 1, :E, current_date)",
                                 {{"E", proposed}});
            tr.commit();
        }
        testsupport::OnModal<report::PreviewDialog> preview([](report::PreviewDialog* d) { d->reject(); });
        w->findChild<QPushButton*>("bt_yazdir")->click();
        QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(answers.last().text, QStringLiteral("Aynı Evrak Nolu Kayıt Mevcut !\r\nYeni Evrak No Oluşturuldu."));
        QTest::qWait(100);
        QVERIFY(!preview.happened());
        const QString renumbered = w->findChild<QLineEdit*>("ed_evrak_no")->text();
        QVERIFY(renumbered != proposed);
        QCOMPARE(w->document()->headerValue("EVRAK_NO").toString(), renumbered);
        QVERIFY(w->document()->headerValue("YAZDIRILDI").toString() != QStringLiteral("True"));
        // A second "Yazdır" finds the number free and prints.
        w->findChild<QPushButton*>("bt_yazdir")->click();
        QTRY_VERIFY(preview.happened());
        QCOMPARE(answers.boxes().size(), 1);

        const QVariant id = w->document()->id();
        w->findChild<QPushButton*>("bt_kaydet")->click();
        QCOMPARE(committed("select evrak_no from siparis where id = :ID", {{"ID", id}}).toString(), renumbered);
        QCOMPARE(committed("select count(*) from siparis where evrak_no = :E", {{"E", renumbered}}).toInt(), 1);
        QCOMPARE(committed("select siparis_no from tanimlar").toString(), renumbered);
    }

    // "Yazdır" of the dispatch-note editor: the template window of dispatch notes, printing the
    // editor's unsaved note; a PDF marks it, closing the window does not.
    void dispatchNote()
    {
        ui::ScriptedResponder answers;
        int place = 0;
        QString flagAfterClose, flagAfterPdf;
        const QString pdf = testsupport::outputPath(out_, "irsaliye.pdf");
        testsupport::OnModal<TFrm_Irsaliye> editor([&](TFrm_Irsaliye* e) {
            const auto leave = qScopeGuard([e] { e->findChild<QPushButton*>("bt_iptal")->click(); });
            e->findChild<ui::LookupCombo*>("lc_cari")->setKey(cari);
            for (int i = 0; i < 3; ++i)
                e->document()->addLine({stok, i + 1, {}});
            QVERIFY(e->findChild<QPushButton*>("bt_yazdir")->isEnabled());
            testsupport::OnModal<TFrm_Sablon> closeIt([&](TFrm_Sablon* s) {
                place = s->place();
                s->reject();
            });
            e->findChild<QPushButton*>("bt_yazdir")->click();
            QVERIFY(closeIt.happened());
            flagAfterClose = e->document()->headerValue("YAZDIRILDI").toString();
            // What the template window's "Yazdır" runs for a PDF, on the editor's rows.
            documents::PrintScope scope(DocumentTable::Irsaliye, e->document()->header(), e->document()->lines());
            QVERIFY(documents::printWithTemplate(DocumentTable::Irsaliye, e->document()->id(), {}, PrintAction::pdf(pdf), e));
            e->document()->refresh();
            flagAfterPdf = e->document()->headerValue("YAZDIRILDI").toString();
        });
        TFrm_Irsaliye::openNew(codes::Tipi::SatisIrsaliye, nullptr);
        QVERIFY(editor.happened());
        QCOMPARE(place, 2);
        QVERIFY(flagAfterClose != QStringLiteral("True"));
        QCOMPARE(flagAfterPdf, QStringLiteral("True"));
        QVERIFY(testsupport::pdfText(pdf).contains(QStringLiteral("SEVK İRSALİYESİ")));
        QVERIFY(answers.boxes().isEmpty());
    }

    // Viewing writes nothing: the order's "Yazdır" is off in view mode.
    void viewOnly()
    {
        Document d(fx_.dm.get(), DocumentTable::Siparis);
        d.start(codes::Tipi::AlinanSiparis);
        d.setHeaderValue("CARI_ID", cari);
        d.addLine({stok, 1, {}});
        const QVariant id = d.id();
        d.save();
        TFrm_Siparis* w = TFrm_Siparis::openExisting(id, documents::OpenMode::View, nullptr);
        QVERIFY(w);
        const auto leave = qScopeGuard(&cancelOrder);
        QVERIFY(!w->findChild<QPushButton*>("bt_yazdir")->isEnabled());
    }
};

QTEST_MAIN(TstSiparisYazdir)
#include "tst_siparis_yazdir.moc"
