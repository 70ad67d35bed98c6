// The invoice editor through the real main window on the demo company.
#include "reports/fixture.h"
#include "reports/modal.h"

#include "data/datasetmodel.h"
#include "documents/document.h"
#include "documents/fatura.h"
#include "documents/opener.h"
#include "documents/registration.h"
#include "master/registration.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "store/codes.h"
#include "ui/datagrid.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QScopeGuard>
#include <QtTest>

class TstFatura : public QObject {
    Q_OBJECT

    testsupport::ReportFixture fx_;
    QVariant committed(const QString& sql, const QVariantMap& params = {})
    {
        data::Database other;
        other.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        other.open();
        data::Transaction tr(&other);
        return data::Query::scalar(&other, &tr, sql, params);
    }
    QString barcode(int nth = 0)
    {
        return committed(QStringLiteral("select first 1 skip %1 barkod from stok where barkod is not null order by id").arg(nth))
            .toString();
    }
    int account() { return committed("select first 1 id from cari order by id").toInt(); }

    // A failed check returns early from a modal's handler: the editor must still go.
    static void cancelIfOpen(TFrm_Fatura* w)
    {
        if (TFrm_Fatura::instance.get() == w && w->isVisible())
            w->findChild<QPushButton*>("bt_iptal")->click();
    }
    // Writes one grid cell through the model, as a user edit would, finding the column by field
    // name. A failed QVERIFY here returns only from this helper, so the calling handler carries
    // on.
    static void setLine(TFrm_Fatura* w, int row, const QString& field, const QVariant& v)
    {
        // The cast below relies on the editor's line grid being backed by a data::DataSetModel.
        QAbstractItemModel* m = w->lineGrid()->model();
        const int col = static_cast<data::DataSetModel*>(m)->columnOf(field);
        QVERIFY(m->setData(m->index(row, col), v));
    }

private slots:
    // Opens the demo company once for all slots and registers the master and document windows, so
    // shell commands and TFrm_Fatura::openNew can open their editors.
    void initTestCase()
    {
        fx_.open();
        fx_.firma->Tbl_Kullanicilar->open();
        // The users table is left positioned on the YONETICI row; the run fails here if the demo
        // data lacks that user.
        QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
        master::registerWindows();
        documents::registerWindows();
    }

    // Every invoice command opens the editor on a new document of its kind, with the kind box
    // and the number as the kind says; "Kaydet" commits what was typed, "İptal" leaves nothing.
    void commands_data()
    {
        // cmd is the shell command to run, tipi the kind code the new document must carry,
        // kindText the text the kind box must show (empty for both wholesale rows), numbered
        // whether the editor fills in a number at once, and save whether the row ends with Kaydet
        // instead of İptal.
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("tipi");
        QTest::addColumn<QString>("kindText");
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<bool>("save");
        using shell::Cmd;
        QTest::newRow("alış, Kaydet") << int(Cmd::AlisFatura) << 70 << "ALIŞ (FATURA-FİŞ)" << false << true;
        QTest::newRow("alış iade, İptal") << int(Cmd::AlisIadeFatura) << 71 << "ALIŞ İADE (FATURA-FİŞ)" << true << false;
        QTest::newRow("toptan satış, Kaydet") << int(Cmd::ToptanSatisFaturasi) << 72 << "" << true << true;
        QTest::newRow("toptan satış iade, İptal") << int(Cmd::ToptanSatisIadeFaturasi) << 73 << "" << false << false;
        QTest::newRow("satış, Kaydet") << int(Cmd::SatisFatura) << 74 << "SATIŞ (FATURA-FİŞ)" << true << true;
        QTest::newRow("satış iade, Kaydet") << int(Cmd::SatisIadeFatura) << 75 << "SATIŞ İADE (FATURA-FİŞ)" << false << true;
    }
    void commands()
    {
        QFETCH(int, cmd);
        QFETCH(int, tipi);
        QFETCH(QString, kindText);
        QFETCH(bool, numbered);
        QFETCH(bool, save);
        // Each message box the editor raises is recorded here, and the most recent one is read
        // through answers.last().
        ui::ScriptedResponder answers;
        // The invoice count is read through the second connection before the editor starts, so the
        // last check can compare against it.
        const int before = committed("select count(*) from fatura").toInt();
        // The invoice number counter in tanimlar must end equal to the editor's number only when a
        // numbered kind was saved, and unchanged otherwise.
        const QString counterBefore = committed("select fatura_no from tanimlar").toString();
        QVariant id;
        QString number;
        TFrm_Ana_Form main;
        // The handler runs once the TFrm_Fatura modal shows during main.run. It captures by
        // reference, so id and number are still readable after run returns.
        testsupport::OnModal<TFrm_Fatura> opened([&](TFrm_Fatura* w) {
            // If any QCOMPARE below fails and returns, the guard still closes the editor, so
            // main.run can return and the next row can start.
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            QCOMPARE(w->windowTitle(), QStringLiteral("Fatura-Fiş İşlemler"));
            QCOMPARE(w->findChild<QComboBox*>("cb_tipi")->currentText(), kindText);
            number = w->findChild<QLineEdit*>("ed_evrak_no")->text();
            // Numbered kinds show a number as soon as the editor opens; the other kinds leave the
            // box empty.
            QCOMPARE(number.isEmpty(), !numbered);
            id = w->document()->id();
            QCOMPARE(w->document()->tipi(), tipi);
            // No account yet: lines are refused with the editor's own question.
            auto* box = w->findChild<QLineEdit*>("Ed_Barkod");
            // With no account chosen, scanning a barcode must raise the editor's question and add
            // no line.
            box->setText(barcode());
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(answers.last().text, QStringLiteral("Cari Hesap Seçiniz."));
            QCOMPARE(w->document()->lineCount(), 0);

            // Once an account is set, two different barcodes add two separate lines.
            w->findChild<ui::LookupCombo*>("lc_cari")->setKey(account());
            box->setText(barcode());
            QTest::keyClick(box, Qt::Key_Return);
            box->setText(barcode(1));
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(w->document()->lineCount(), 2);
            // Row 0 becomes 4; the second line keeps the quantity it was added with, which the
            // saved sum of 5.0 below shows to be 1 (4 + 1).
            setLine(w, 0, "MIKTAR", 4.0);
            QCOMPARE(w->document()->lines()->value(0, "MIKTAR").toDouble(), 4.0);
            // The header total has to be positive and has to match the number shown in
            // ne_genel_toplam.
            const double total = w->document()->headerValue("GENEL_TOPLAM").toDouble();
            QVERIFY(total > 0);
            QCOMPARE(w->findChild<ui::NumberEdit*>("ne_genel_toplam")->number(), total);
            // Nothing is visible to another seat before "Kaydet".
            QCOMPARE(committed("select count(*) from fatura").toInt(), before);
            // The row's save flag picks which button ends the run: Kaydet or İptal.
            w->findChild<QPushButton*>(save ? "bt_kaydet" : "bt_iptal")->click();
        });
        main.run(shell::Cmd(cmd));
        // The handler must have run, and closing the editor must have cleared the static instance.
        QVERIFY(opened.happened());
        QVERIFY(!TFrm_Fatura::instance);
        // The count grows by one only for rows that end with Kaydet.
        QCOMPARE(committed("select count(*) from fatura").toInt(), before + (save ? 1 : 0));
        if (save) {
            // The saved invoice has exactly the two scanned lines, quantities 4 + 1 = 5, and the
            // number the editor showed.
            QCOMPARE(committed("select count(*) from fatura_satir where fatura_id = :ID", {{"ID", id}}).toInt(), 2);
            QCOMPARE(committed("select sum(miktar) from fatura_satir where fatura_id = :ID", {{"ID", id}}).toDouble(), 5.0);
            QCOMPARE(committed("select evrak_no from fatura where id = :ID", {{"ID", id}}).toString(), number);
        }
        const QString counterAfter = committed("select fatura_no from tanimlar").toString();
        // Unnumbered kinds, and any run that ends with İptal, leave the counter as it was.
        QCOMPARE(counterAfter, numbered && save ? number : counterBefore);
    }

    // The header's flags: "Kapalı Fatura" shows the cash box and unchecking it clears the box;
    // an unknown barcode adds nothing and says so; deleting asks first.
    void editorInside()
    {
        // Every question is answered No unless an answer has been queued, so the first delete
        // confirmation below is refused.
        ui::ScriptedResponder answers(ui::MessageButton::No);
        testsupport::OnModal<TFrm_Fatura> opened([&](TFrm_Fatura* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            auto* kapali = w->findChild<QCheckBox*>("cb_kapali_fatura");
            auto* kasa = w->findChild<ui::LookupCombo*>("lc_kasa");
            // The cash box starts hidden. Its key is set while it is hidden, and the header shows
            // that key of 1 once Kapalı Fatura is checked.
            QVERIFY(!kasa->isVisible());
            kasa->setKey(1);
            kapali->setChecked(true);
            QVERIFY(kasa->isVisible());
            // The flag is stored as the string "True", not as a boolean.
            QCOMPARE(w->document()->headerValue("KAPALI_FATURA").toString(), QStringLiteral("True"));
            QCOMPARE(w->document()->headerValue("KASA_ID").toInt(), 1);
            // Unchecking hides the box again and nulls KASA_ID in the header.
            kapali->setChecked(false);
            QVERIFY(!kasa->isVisible());
            QVERIFY(w->document()->headerValue("KASA_ID").isNull());

            // With no lines yet, the delete, price-pick and stock-card buttons each answer with a
            // message and do nothing else.
            w->findChild<QPushButton*>("bt_urun_sil")->click();
            QCOMPARE(answers.last().text, QStringLiteral("Silinecek kayıt bulunumadı !"));
            w->findChild<QPushButton*>("bt_fiyat_sec")->click();
            QCOMPARE(answers.last().text, QStringLiteral("Kayıt bulunamadı !"));
            w->findChild<QPushButton*>("bt_stok_karti")->click();
            QCOMPARE(answers.last().text, QStringLiteral("Kayıt bulunumadı !"));

            auto* box = w->findChild<QLineEdit*>("Ed_Barkod");
            // A barcode of thirteen zeros is expected to match no product, so no line is added.
            box->setText("0000000000000");
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(answers.last().text, QStringLiteral("Ürün Bulunamadı !"));
            QCOMPARE(w->document()->lineCount(), 0);

            // openNew was given an account, so this scan adds a line without asking for one.
            box->setText(barcode());
            QTest::keyClick(box, Qt::Key_Return);
            w->findChild<QPushButton*>("bt_urun_sil")->click(); // answered No
            QCOMPARE(answers.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
            QCOMPARE(answers.last().caption, QStringLiteral("Dikkat"));
            QCOMPARE(w->document()->lineCount(), 1);
            // Yes is queued for the next question only; later questions fall back to No.
            answers.enqueue(ui::MessageButton::Yes);
            w->findChild<QPushButton*>("bt_urun_sil")->click();
            QCOMPARE(w->document()->lineCount(), 0);

            box->setText(barcode());
            QTest::keyClick(box, Qt::Key_Return);
            // The VAT-included button sets the line's KDV_DURUM to 2 and the VAT-excluded button
            // sets it to 1.
            w->findChild<QPushButton*>("bt_fiyat_kdv_dahil")->click();
            QCOMPARE(w->document()->lines()->value(0, "KDV_DURUM").toInt(), 2);
            w->findChild<QPushButton*>("bt_fiyat_kdv_haric")->click();
            QCOMPARE(w->document()->lines()->value(0, "KDV_DURUM").toInt(), 1);

            // Escape and the close box do not leave; "İptal" does.
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY(w->isVisible());
            w->close();
            QVERIFY(w->isVisible());
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        // The count is read before openNew, because openNew returns only after the handler has
        // closed the editor.
        const int before = committed("select count(*) from fatura").toInt();
        TFrm_Fatura::openNew(codes::Tipi::SatisFatura, nullptr, account());
        QVERIFY(opened.happened());
        QCOMPARE(committed("select count(*) from fatura").toInt(), before);
    }

    // "İncele": every editing control is off, "İptal" is the way out and nothing changes.
    void viewMode()
    {
        // An invoice with one line of quantity 2 is saved through Document directly, without the
        // editor, so that View mode has something to show.
        documents::Document doc(fx_.dm.get(), store::DocumentTable::Fatura);
        doc.start(codes::Tipi::SatisFatura);
        doc.setHeaderValue("CARI_ID", account());
        const int stok = committed("select first 1 id from stok order by id").toInt();
        doc.addLine({stok, 2, {}});
        doc.save();
        const QVariant id = doc.id();

        ui::ScriptedResponder answers;
        testsupport::OnModal<TFrm_Fatura> opened([&](TFrm_Fatura* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            // View mode makes the document view-only. QVERIFY2 prints the name of any button that
            // is still enabled.
            QVERIFY(w->document()->isViewOnly());
            for (const char* name : {"bt_urun_ekle", "bt_urun_sil", "bt_barkod_okut", "bt_kaydet", "bt_irsaliye_aktar", "bt_yazdir",
                                     "bt_fiyat_kdv_dahil", "bt_fiyat_kdv_haric", "bt_fiyat_sec", "bt_yeni_cari"})
                QVERIFY2(!w->findChild<QPushButton*>(name)->isEnabled(), name);
            QVERIFY(!w->findChild<QToolButton*>("bt_excel")->isEnabled());
            QVERIFY(!w->findChild<QCheckBox*>("cb_kapali_fatura")->isEnabled());
            QVERIFY(w->findChild<QLineEdit*>("ed_evrak_no")->isReadOnly());
            // The grid refuses editing in two ways: cell (0,0) lacks the editable flag, and a
            // direct setData on MIKTAR is rejected.
            QVERIFY(!(w->lineGrid()->model()->flags(w->lineGrid()->model()->index(0, 0)) & Qt::ItemIsEditable));
            QAbstractItemModel* m = w->lineGrid()->model();
            QVERIFY(!m->setData(m->index(0, static_cast<data::DataSetModel*>(m)->columnOf("MIKTAR")), 9.0));
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        QVERIFY(documents::openDocument({store::DocumentTable::Fatura, id, documents::OpenMode::View, nullptr}));
        QVERIFY(opened.happened());
        // The stored quantity is still 2, and opening and closing the view raised no message box.
        QCOMPARE(committed("select sum(miktar) from fatura_satir where fatura_id = :ID", {{"ID", id}}).toDouble(), 2.0);
        QVERIFY(answers.boxes().isEmpty());
    }

    // A quick sale opened here: its payment flags belong to the counter.
    void quickSaleDocument()
    {
        // The document is started as a purchase and its TIPI is overwritten with the quick-sale
        // kind before it is saved.
        documents::Document doc(fx_.dm.get(), store::DocumentTable::Fatura);
        doc.start(codes::Tipi::AlisFatura);
        doc.setHeaderValue("TIPI", codes::Tipi::HizliSatis);
        doc.save();
        testsupport::OnModal<TFrm_Fatura> opened([&](TFrm_Fatura* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            // Opened for editing, the quick sale shows its own kind and disables the
            // closed-invoice flag, the printed flag and the cash box.
            QCOMPARE(w->findChild<QComboBox*>("cb_tipi")->currentText(), QStringLiteral("HIZLI SATIŞ"));
            QVERIFY(!w->findChild<QCheckBox*>("cb_kapali_fatura")->isEnabled());
            QVERIFY(!w->findChild<QCheckBox*>("cb_yazdirildi")->isEnabled());
            QVERIFY(!w->findChild<ui::LookupCombo*>("lc_kasa")->isEnabled());
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        QVERIFY(documents::openDocument({store::DocumentTable::Fatura, doc.id(), documents::OpenMode::Edit, nullptr}));
        QVERIFY(opened.happened());
    }

    // Pictures for the eye (ROZUZA_SHOTS): a 30-line sales invoice at two screen sizes and its
    // "Detay Bilgiler" tab.
    void pictures()
    {
        const QString dir = qEnvironmentVariable("ROZUZA_SHOTS");
        if (dir.isEmpty())
            QSKIP("ROZUZA_SHOTS not set");
        testsupport::OnModal<TFrm_Fatura> opened([&](TFrm_Fatura* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            auto* box = w->findChild<QLineEdit*>("Ed_Barkod");
            // Barcodes 0–19 are scanned, then 0–9 a second time, to give 30 scans, so the demo
            // data needs at least 20 barcoded items.
            for (int i = 0; i < 30; ++i) {
                box->setText(barcode(i % 20));
                QTest::keyClick(box, Qt::Key_Return);
            }
            QDir().mkpath(dir);
            // At each size the window is resized, given 50 ms to lay out, and grabbed as
            // fatura_1280.png and fatura_1920.png.
            for (QSize s : {QSize(1280, 800), QSize(1920, 1080)}) {
                w->resize(s);
                QTest::qWait(50);
                w->grab().save(QStringLiteral("%1/fatura_%2.png").arg(dir).arg(s.width()));
            }
            w->resize(1280, 800);
            // The second tab is captured at 1280×800 as fatura_detay.png.
            w->tabs()->setCurrentIndex(1);
            QTest::qWait(50);
            w->grab().save(dir + "/fatura_detay.png");
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        TFrm_Fatura::openNew(codes::Tipi::SatisFatura, nullptr, account());
        QVERIFY(opened.happened());
    }
};

QTEST_MAIN(TstFatura)
#include "tst_fatura.moc"
