// "Kasa Sorgula": the three modes on two boxes with known figures, read back from the PDF.
#include "reports/fixture.h"
#include "reports/modal.h"

#include "data/transaction.h"
#include "report/previewdialog.h"
#include "reports/kasa_rapor.h"
#include "ui/dateedit.h"
#include "ui/messageservice.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// What run() types into a mode's page; an empty or null member leaves its field blank, so each row
// sets only the members it needs.
struct Typed {
    QString unvani = {};
    bool sube = false; // the ŞUBE KASASI box chosen
    QDate ftarih = {};
    QDate etarih = {};
    QList<int> types = {};
    // direction and sign stay null unless a row sets them, which clears the choice box instead of
    // choosing a value.
    QVariant direction = {};
    QString form = {};
    QVariant sign = {};
    QString aciklama = {};
};

} // namespace
// Registers Typed with the meta-type system so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(Typed)

class TstKasaRapor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void modes_data();
    void modes();
    void statementOrder();

private:
    QString run(TFrm_Kasa_Rapor& w, const Typed& t);

    testsupport::ReportFixture fx_;
    QTemporaryDir out_;
    // Box ids drawn from the generator in initTestCase; run() needs sube_ to choose the ŞUBE box.
    int sube_ = 0, banka_ = 0;
};

// ŞUBE KASASI: 500 in before March, then (entered out of order) 120 out on 15 March and 300
// in by cheque from an account on 2 March. BANKA: 1000 in before March, 400 out in March.
void TstKasaRapor::initTestCase()
{
    fx_.open();
    data::Database* db = fx_.dm->IBDatabase;
    data::Transaction tr(db);
    // Draws the next value of the named generator within the same transaction, so the new ids
    // cannot clash with rows that already exist.
    auto next = [&](const char* gen) {
        return data::Query::scalar(db, &tr, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(gen)).toInt();
    };
    sube_ = next("gen_kasa_id");
    banka_ = next("gen_kasa_id");
    data::Query::execute(db, &tr, "insert into kasa (id, kasa) values (:I, 'ŞUBE KASASI')", {{"I", sube_}});
    data::Query::execute(db, &tr, "insert into kasa (id, kasa) values (:I, 'BANKA HESABI')", {{"I", banka_}});
    const int cari = next("gen_cari_id");
    data::Query::execute(db, &tr, "insert into cari (id, kodu, unvani) values (:I, 'C001', 'ŞEKERCİ O''NEİL LTD.')", {{"I", cari}});
    const int kira = next("gen_kasa_islem_turu_id");
    data::Query::execute(db, &tr, "insert into kasa_islem_turu (id, islem_turu) values (:I, 'KİRA')", {{"I", kira}});
    // Inserts one movement; only one of gelir and gider is non-zero, so tutar is their sum and
    // giris_cikis is 1 for income and 2 for expense. The description is "not " plus the document
    // number, which the description row searches for.
    auto move = [&](int kasa, const QDate& d, const QTime& t, int tipi, double gelir, double gider, const QString& evrak,
                    const QString& sekli, const QVariant& cariId, const QVariant& tur) {
        data::Query::execute(db, &tr,
                             "insert into kasa_hareket (id, kasa_id, tarih, saat, evrak_no, tipi, giris_cikis, tutar, "
                             "gelir_tutar, gider_tutar, islem_sekli, cari_id, islem_turu, aciklama) "
                             "values (:I, :K, :D, :S, :E, :T, :G, :U, :GE, :GI, :F, :C, :R, :A)",
                             {{"I", next("gen_kasa_hareket_id")}, {"K", kasa}, {"D", d}, {"S", t}, {"E", evrak}, {"T", tipi},
                              {"G", gelir > 0 ? 1 : 2}, {"U", gelir + gider}, {"GE", gelir}, {"GI", gider}, {"F", sekli},
                              {"C", cariId}, {"R", tur}, {"A", QStringLiteral("not %1").arg(evrak)}});
    };
    move(sube_, QDate(2026, 2, 10), QTime(10, 0), 92, 500, 0, "K-1", "NAKİT", {}, {});
    // K-3 is entered before K-2 although it is dated later, so the statement has to sort by date
    // and time, not by entry order.
    move(sube_, QDate(2026, 3, 15), QTime(9, 0), 93, 0, 120, "K-3", "NAKİT", {}, kira);
    move(sube_, QDate(2026, 3, 2), QTime(14, 0), 90, 300, 0, "K-2", "ÇEK", cari, {});
    move(banka_, QDate(2026, 2, 15), QTime(11, 0), 92, 1000, 0, "K-4", "BANKA", {}, {});
    // The resulting balances are ŞUBE 500 + 300 − 120 = 680 and BANKA 1000 − 400 = 600, or
    // 1.280,00 together.
    move(banka_, QDate(2026, 3, 10), QTime(16, 0), 93, 0, 400, "K-5", "BANKA", {}, kira);
    tr.commit();
}

// Types t into the current page, clicks bt_raporla and returns the text of the exported PDF, or an
// empty string if no preview opened.
QString TstKasaRapor::run(TFrm_Kasa_Rapor& w, const Typed& t)
{
    QWidget* page = w.currentPage();
    // Some pages lack ed_unvani, ed_aciklama, ed_etarih or cb_bakiye, so those are set only when
    // found; the other widgets are looked up without a check, so each mode run here must have
    // them.
    if (auto* e = page->findChild<QLineEdit*>("ed_unvani"))
        e->setText(t.unvani);
    if (auto* e = page->findChild<QLineEdit*>("ed_aciklama"))
        e->setText(t.aciklama);
    page->findChild<reports::ChoiceBox*>("cb_kasa")->setValue(t.sube ? QVariant(sube_) : QVariant());
    page->findChild<ui::DateEdit*>("ed_ftarih")->setDate(t.ftarih);
    if (auto* d = page->findChild<ui::DateEdit*>("ed_etarih"))
        d->setDate(t.etarih);
    page->findChild<reports::TypeCheckList*>("cl_tip")->setChosen(t.types);
    page->findChild<reports::ChoiceBox*>("cb_giris_cikis")->setValue(t.direction);
    page->findChild<reports::ChoiceBox*>("cb_islem_sekli")->setValue(t.form.isEmpty() ? QVariant() : QVariant(t.form));
    if (auto* s = page->findChild<reports::ChoiceBox*>("cb_bakiye"))
        s->setValue(t.sign);
    const QString pdf = testsupport::outputPath(out_, QStringLiteral("kasa_%1.pdf").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    // Deleting the file first keeps a PDF left by an earlier run from being read.
    QFile::remove(pdf);
    // The preview is modal, so the handler exports the PDF and then rejects the dialog, which
    // closes it and lets click() return.
    testsupport::OnModal<report::PreviewDialog> preview([&](report::PreviewDialog* d) {
        d->exportPdf(pdf);
        d->reject();
    });
    w.findChild<QPushButton*>("bt_raporla")->click();
    return preview.happened() ? testsupport::pdfText(pdf) : QString();
}

void TstKasaRapor::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    const QDate mar1(2026, 3, 1), mar31(2026, 3, 31);
    QTest::newRow("1 movements, account with a quote") << 1 << Typed{.unvani = "o'neil"}
                                                       << QStringList{"Kasa Hareket Listesi", "K-2", "ÇEK", "Cariden Tahsilat",
                                                                      "ŞEKERCİ O'NEİL LTD.", "Cari Ünvanı: o'neil", "300,00"}
                                                       << QStringList{"K-1", "K-3", "K-4"};
    // Up to 28 February only K-1 and K-4 exist: 500 + 1000 = 1.500,00.
    QTest::newRow("1 movements, end date only") << 1 << Typed{.etarih = QDate(2026, 2, 28)}
                                                << QStringList{"K-1", "K-4", "Kasa: ŞUBE KASASI", "Kasa: BANKA HESABI", "1.500,00"}
                                                << QStringList{"K-2", "K-3", "K-5"};
    // Types 92 and 93 cover K-1, K-3 and K-5, and the NAKİT form then drops K-5, which was entered
    // as BANKA.
    QTest::newRow("1 movements, payment form and kind") << 1 << Typed{.types = {92, 93}, .form = "NAKİT"}
                                                        << QStringList{"K-1", "K-3", "Diğer Ödeme", "İşlem Şekli: NAKİT"}
                                                        << QStringList{"K-2", "K-4", "K-5"};
    // The March statement opens with a DEVİR row of 500 and closes at 500 + 300 − 120 = 680,00.
    QTest::newRow("2 statement, one box, March") << 2 << Typed{.sube = true, .ftarih = mar1, .etarih = mar31}
                                                 << QStringList{"Kasa Ekstresi", "Kasa: ŞUBE KASASI", "DEVİR", "K-2", "K-3", "680,00",
                                                                "01.03.2026", "31.03.2026"}
                                                 << QStringList{"BANKA", "K-1", "K-4", "K-5"};
    QTest::newRow("2 statement, both boxes, March") << 2 << Typed{.ftarih = mar1, .etarih = mar31}
                                                    << QStringList{"Kasa: ŞUBE KASASI", "Kasa: BANKA HESABI", "680,00", "600,00", "1.280,00"}
                                                    << QStringList{"K-1", "K-4"};
    // Expenses only: 120 + 400 = 520,00, and no DEVİR row is expected.
    QTest::newRow("2 statement, expenses only") << 2 << Typed{.ftarih = mar1, .etarih = mar31, .direction = 2}
                                                << QStringList{"K-3", "K-5", "Gelir / Gider: Gider", "520,00"}
                                                << QStringList{"K-2", "DEVİR"};
    // With a start date and the account criterion but no end date, the statement holds K-2 alone
    // and no DEVİR row.
    QTest::newRow("2 statement, account criterion") << 2 << Typed{.unvani = "şekerci", .ftarih = mar1}
                                                    << QStringList{"K-2", "300,00"} << QStringList{"K-3", "K-5", "DEVİR"};
    // No dates are given; the lowercase "not k-5" must still find K-5's description.
    QTest::newRow("2 statement, description") << 2 << Typed{.aciklama = "not k-5"}
                                              << QStringList{"K-5", "400,00"} << QStringList{"K-3", "K-2"};
    QTest::newRow("3 balances") << 3 << Typed{}
                                << QStringList{"Kasa Bakiye Listesi", "ŞUBE KASASI", "680,00", "BANKA HESABI", "600,00", "1.280,00"}
                                << QStringList{};
    // As of 28 February each box holds only its opening income: 500 and 1000, or 1.500,00
    // together.
    QTest::newRow("3 balances as of 28 Feb") << 3 << Typed{.ftarih = QDate(2026, 2, 28)}
                                             << QStringList{"500,00", "1.000,00", "1.500,00", "Tarih: 28.02.2026"}
                                             << QStringList{"680,00"};
    QTest::newRow("3 balances, one box") << 3 << Typed{.sube = true}
                                         << QStringList{"ŞUBE KASASI", "680,00"} << QStringList{"BANKA"};
}

void TstKasaRapor::modes()
{
    QFETCH(int, mode);
    QFETCH(Typed, typed);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    ui::ScriptedResponder answers;
    TFrm_Kasa_Rapor w(mode);
    w.show();
    // Only when REPORT_KEEP_OUTPUT is set is the window saved as a PNG beside the PDFs, so it can
    // be looked at by eye.
    if (!qEnvironmentVariableIsEmpty("REPORT_KEEP_OUTPUT")) // the window itself, for a look
        w.grab().save(testsupport::outputPath(out_, QStringLiteral("%1_window_%2.png").arg(w.objectName()).arg(mode)));
    const QString text = run(w, typed);
    // An empty text means no preview opened; the message then shows the last message box's text,
    // or "no preview" if there was none.
    QVERIFY2(!text.isEmpty(), qPrintable(answers.boxes().isEmpty() ? QString("no preview") : answers.boxes().last().text));
    for (const QString& s : present)
        QVERIFY2(text.contains(s), qPrintable(s + "\n---\n" + text));
    for (const QString& s : absent)
        QVERIFY2(!text.contains(s), qPrintable(s + "\n---\n" + text));
    // Even with the right text, any warning box fails the row.
    QVERIFY(answers.boxes().isEmpty());
}

// Opening row, then by date and time whatever the entry order; the running balance follows.
void TstKasaRapor::statementOrder()
{
    ui::ScriptedResponder answers;
    TFrm_Kasa_Rapor w(2);
    w.show();
    const QStringList lines = run(w, Typed{.sube = true, .ftarih = QDate(2026, 3, 1), .etarih = QDate(2026, 3, 31)}).split(u'\n');
    // Each key is paired with the balance its line must end with: DEVİR 500, then K-2 at 500 + 300
    // = 800, then K-3 at 800 − 120 = 680.
    const QList<std::pair<QString, QString>> expected{{"DEVİR", "500,00"}, {"K-2", "800,00"}, {"K-3", "680,00"}};
    int previous = -1;
    for (const auto& [key, balance] : expected) {
        int at = -1;
        // The search starts just after the previous match, so a key that only appears earlier
        // leaves at at −1 and fails the order check.
        for (int i = previous + 1; i < lines.size() && at < 0; ++i)
            if (lines[i].contains(key))
                at = i;
        QVERIFY2(at > previous, qPrintable(key + "\n" + lines.join(u'\n')));
        // trimmed() drops trailing blanks, so the balance has to be the last thing on the line.
        QVERIFY2(lines[at].trimmed().endsWith(balance), qPrintable(lines[at]));
        previous = at;
    }
}

QTEST_MAIN(TstKasaRapor)
#include "tst_kasa_rapor.moc"
