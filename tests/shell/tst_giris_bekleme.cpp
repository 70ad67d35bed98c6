// Sign-in: five wrong passwords in a row make the user wait, across restarts; every attempt
// is logged without its password; the main window shows the user's previous sign-in.
#include "fixture.h"

#include "shell/giris.h"
#include "shell/mainform.h"
#include "store/signin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace shelltest;

namespace {

// Wraps one shown TFrm_Giris for a block of attempts. The destructor deletes any main window that
// a successful attempt left in TFrm_Ana_Form::instance, so the next block and the next test start
// with none.
struct LoginWindow {
    TFrm_Giris w;
    LoginWindow()
    {
        w.show();
        // QTRY_VERIFY keeps processing events until the form reports it is loaded. Attempts made
        // before that point would act on a form that is not yet filled.
        QTRY_VERIFY(w.isLoaded());
    }
    ~LoginWindow() { delete TFrm_Ana_Form::instance.get(); }
    // Every attempt uses company DEMO and presses the OK button once. Any message boxes it raises
    // are caught by the test's ScriptedResponder, not shown on screen.
    void attempt(const QString& user, const QString& password)
    {
        w.findChild<QComboBox*>("cb_firma")->setEditText(QStringLiteral("DEMO"));
        w.findChild<QLineEdit*>("ed_kullanici")->setText(user);
        w.findChild<QLineEdit*>("ed_sifre")->setText(password);
        w.findChild<QPushButton*>("bt_tamam")->click();
    }
    // Returns the text of the wait label. An empty string means the form shows no wait.
    QString waitShown() const { return w.findChild<QLabel*>("lb_bekleme")->text(); }
};

// Used both as a wrong password and as a user name that does not exist, so the log can later be
// searched for this exact text.
const QString kWrong = QStringLiteral("yanlis-şifre-9");

} // namespace

class TstGirisBekleme : public QObject {
    Q_OBJECT

    QVariant registry(const Session& s, const QString& sql, const QVariantMap& params = {})
    {
        // Reads one committed value from the registry database FIRMA.FDB, with named parameters
        // such as :U.
        return s.folder.committed(QStringLiteral("FIRMA.FDB"), sql, params);
    }
    // Runs the statement in its own transaction and commits it, so that a login window reading
    // afterwards sees the change.
    void executeRegistry(const Session& s, const QString& sql)
    {
        auto db = s.folder.connect(QStringLiteral("FIRMA.FDB"));
        data::Transaction tr(db.get());
        data::Query::execute(db.get(), &tr, sql);
        tr.commit();
    }
    // As if the wait had run out.
    void endTheWait(const Session& s)
    {
        // Moves the end of every stored wait one second into the past, for all users at once, not
        // just the admin.
        executeRegistry(s, QStringLiteral("update giris_durumu set bekle_bitis = dateadd(-1 second to current_timestamp) "
                                          "where bekle_bitis is not null"));
    }

private slots:
    void fiveWrongPasswordsMakeTheUserWait()
    {
        ui::ScriptedResponder answers;
        Session s(kAdmin, false);
        // Parameter map for the admin's row, reused by every query keyed on :U.
        const QVariantMap admin{{"U", s.firma.userId()}};
        {
            LoginWindow login;
            for (int i = 1; i <= 4; ++i)
                login.attempt(kAdmin, kWrong);
            // Four failures give four plain "wrong password" boxes and no wait label, so the limit
            // is not reached before the fifth.
            QCOMPARE(answers.texts(), QStringList(4, QStringLiteral("Yanlış Şifre")));
            QCOMPARE(login.waitShown(), QString());
            login.attempt(kAdmin, kWrong);
            QCOMPARE(answers.last().text, QStringLiteral("Yanlış Şifre\n5 kez üst üste hatalı şifre girildi. 30 saniye sonra yeniden deneyin."));
            // Either 30 or 29 is accepted, because a second boundary may pass between the fifth
            // attempt and reading the label.
            QVERIFY2(login.waitShown().startsWith(QStringLiteral("Hatalı şifre: 30 saniye bekleyin.")) ||
                         login.waitShown().startsWith(QStringLiteral("Hatalı şifre: 29 saniye bekleyin.")),
                     qPrintable(login.waitShown()));
            // Stored with the database's time: about 30 s from now.
            QCOMPARE(registry(s, "select hatali from giris_durumu where kullanici_id = :U", admin).toInt(), 5);
            // The remaining time is measured with the database's own clock. The range 27..30
            // allows for a few seconds of test run time.
            const int left = registry(s, "select datediff(second from current_timestamp to bekle_bitis) from giris_durumu where kullanici_id = :U", admin).toInt();
            QVERIFY2(left >= 27 && left <= 30, qPrintable(QString::number(left)));

            // The right password is refused while the wait runs.
            answers.clear();
            // The right password is refused during the wait: no main window opens and exactly one
            // box appears.
            login.attempt(kAdmin, kAdminPassword);
            QVERIFY(!TFrm_Ana_Form::instance);
            QCOMPARE(answers.boxes().size(), 1);
            QVERIFY2(answers.last().text.startsWith(QStringLiteral("Çok sayıda hatalı şifre girildi.")), qPrintable(answers.last().text));
            QVERIFY(answers.last().text.endsWith(QStringLiteral("saniye sonra yeniden deneyin.")));
            // Another user is not held up.
            answers.clear();
            // The cashier gets only the plain message, which shows the wait is kept per user.
            login.attempt(kCashier, kWrong);
            QCOMPARE(answers.texts(), QStringList{QStringLiteral("Yanlış Şifre")});
            // A name that is no user is logged without its text (it may be a password).
            login.attempt(kWrong, kWrong);
            // Exactly one row matches, since only one attempt used a name that is not a user. Both
            // its id and its typed name are stored as null.
            QCOMPARE(registry(s, "select count(*) from giris_kaydi where olay = 2 and kullanici_id is null and kullanici_adi is null").toInt(), 1);
        }
        {
            // A restart of the program forgets nothing.
            answers.clear();
            // Closing the company connection and building a new window stands in for a restart.
            // The wait must come back from the database.
            s.firma.IBDatabase->close();
            LoginWindow login;
            login.attempt(kAdmin, kAdminPassword);
            QVERIFY(!TFrm_Ana_Form::instance);
            QVERIFY(answers.last().text.startsWith(QStringLiteral("Çok sayıda hatalı şifre girildi.")));

            // After the wait one more wrong password starts another wait at once.
            endTheWait(s);
            answers.clear();
            // The failure count was not reset when the wait ended, so a single wrong password
            // repeats the five-times message and starts a new wait. The right password that
            // follows is refused.
            login.attempt(kAdmin, kWrong);
            QVERIFY(answers.last().text.startsWith(QStringLiteral("Yanlış Şifre\n5 kez")));
            login.attempt(kAdmin, kAdminPassword);
            QVERIFY(!TFrm_Ana_Form::instance);

            // The right password after the wait: in, and the run of failures is over.
            endTheWait(s);
            answers.clear();
            login.attempt(kAdmin, kAdminPassword);
            QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));
            QVERIFY(TFrm_Ana_Form::instance);
            // A successful sign-in resets the count to 0 and clears the end of the wait.
            QCOMPARE(registry(s, "select hatali from giris_durumu where kullanici_id = :U", admin).toInt(), 0);
            QVERIFY(registry(s, "select bekle_bitis from giris_durumu where kullanici_id = :U", admin).isNull());
        }

        // One row per attempt: wrong passwords (1), the waits (3), refusals while waiting (4), the sign-in (5).
        auto db = s.folder.connect(QStringLiteral("FIRMA.FDB"));
        data::Transaction tr(db.get());
        // Rows are ordered by id, which follows the order of the attempts. The cashier's rows and
        // the unknown-name row carry other ids and are excluded.
        data::Query q(db.get(), &tr, "select kullanici_adi, kasa, zaman, olay from giris_kaydi where kullanici_id = :U order by id");
        q.setParams(admin);
        q.exec();
        QStringList events;
        while (q.next()) {
            events << q.value("OLAY").toString();
            QCOMPARE(q.value("KULLANICI_ADI").toString(), kAdmin);
            QCOMPARE(q.value("KASA").toString(), store::signin::tillName());
            QVERIFY(q.value("ZAMAN").toDateTime().isValid());
        }
        q.close();
        // Trace of the sequence: five wrong passwords give 1 1 1 1 1, and the fifth also logs its
        // wait as 3. The refused right password gives 4. After the restart the refusal gives 4.
        // The wrong password after the wait gives 1 3, the refused right password gives 4, and the
        // final sign-in gives 5.
        QCOMPARE(events.join(' '), QStringLiteral("1 1 1 1 1 3 4 4 1 3 4 5"));
        // Nothing typed as a password is anywhere in the log.
        QCOMPARE(data::Query::scalar(db.get(), &tr,
                                     "select count(*) from giris_kaydi where kullanici_adi containing :P or kasa containing :P",
                                     {{"P", kWrong}})
                     .toInt(),
                 0);
        tr.commit();
    }

    void previousSignInOnTheMainWindow()
    {
        ui::ScriptedResponder answers;
        Session s(kAdmin, false);
        {
            LoginWindow login;
            login.attempt(kCashier, kCashierPassword);
            QVERIFY(TFrm_Ana_Form::instance);
            // On a user's first sign-in, panel 6 shows the first-sign-in text instead of a date.
            QCOMPARE(TFrm_Ana_Form::instance->statusPanel(6)->text(), QStringLiteral("Son giriş: ilk giriş"));
        }
        // The stored time is looked up through the user name, because the cashier's id is not at
        // hand in this test.
        const QDateTime first = registry(s, "select son_giris from giris_durumu d join kullanici k on k.id = d.kullanici_id "
                                            "where k.kullanici_adi = :K",
                                         {{"K", kCashier}})
                                    .toDateTime();
        QVERIFY(first.isValid());
        {
            s.firma.IBDatabase->close();
            LoginWindow login;
            login.attempt(kCashier, kCashierPassword);
            QVERIFY(TFrm_Ana_Form::instance);
            // After a restart, panel 6 shows the earlier sign-in's time and till name, not the
            // sign-in that just happened.
            QCOMPARE(TFrm_Ana_Form::instance->statusPanel(6)->text(),
                     QStringLiteral("Son giriş: %1 (%2)").arg(first.toString("dd.MM.yyyy HH:mm:ss"), store::signin::tillName()));
        }
        QVERIFY(answers.boxes().isEmpty());
    }
};

QTEST_MAIN(TstGirisBekleme)
#include "tst_giris_bekleme.moc"
