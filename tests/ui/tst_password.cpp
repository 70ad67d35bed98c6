// Password columns and the standard error box.
#include "data/dberror.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"
#include "ui/verticalgrid.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

using namespace ui;

class TstPassword : public QObject {
    Q_OBJECT
private slots:
    void passwordColumnHidesAndKeeps();
    void errorsGoToTheStandardBox();
};

void TstPassword::passwordColumnHidesAndKeeps()
{
    // One row with a user name and a stored password; the grid finds fields by the Qt::UserRole
    // header names.
    QStandardItemModel model(1, 2);
    model.setHeaderData(0, Qt::Horizontal, "KULLANICI_ADI", Qt::UserRole);
    model.setHeaderData(1, Qt::Horizontal, "SIFRE", Qt::UserRole);
    model.setData(model.index(0, 0), "ALİ");
    // The stored value is treated as opaque text; the test checks only that an empty edit leaves
    // it unchanged.
    model.setData(model.index(0, 1), "pbkdf2-sha256$60000$c2FsdA==$aGFzaA==");
    VerticalGrid grid;
    grid.setSourceModel(&model);
    grid.setFields({GridColumn("KULLANICI_ADI", "Kullanıcı Adı"), GridColumn("SIFRE", "Şifre", ColumnFormat::Password)});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Any stored value shows the same row of asterisks; nothing shows for none.
    QCOMPARE(grid.displayText("SIFRE"), QStringLiteral("******"));
    // cellText formats a single value for a column without needing a grid or model.
    QCOMPARE(cellText(GridColumn("SIFRE", "Şifre", ColumnFormat::Password), QVariant()), QString());
    QCOMPARE(cellText(GridColumn("SIFRE", "Şifre", ColumnFormat::Password), "x"), QStringLiteral("******"));

    // The editor is masked and starts empty; leaving it empty keeps the stored value.
    grid.editField("SIFRE");
    auto* editor = grid.findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->echoMode(), QLineEdit::Password);
    QCOMPARE(editor->text(), QString());
    // Return on the empty editor must not overwrite the stored value.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits and closes the editor queued
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("pbkdf2-sha256$60000$c2FsdA==$aGFzaA=="));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the first editor
    // Flushing the deferred delete first makes sure findChild returns the new editor, not the old
    // one waiting to be deleted.
    grid.editField("SIFRE");
    editor = grid.findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClicks(editor, "yeni-sifre");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The typed text replaces the stored value as is.
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("yeni-sifre"));
}

void TstPassword::errorsGoToTheStandardBox()
{
    // The application name becomes the error box's caption, as checked below.
    QApplication::setApplicationName("ZELKA Rozuza  3.0.2.9.e");
    ScriptedResponder answers;
    bool after = false;
    // guarded runs the callable. When it throws a data::DbError, guarded returns false and shows
    // the error's message in the standard box; the line after the throw never runs.
    QVERIFY(!guarded(nullptr, [&] {
        throw data::DbError("lock conflict on no wait transaction", -901, 335544345);
        after = true;
    }));
    QVERIFY(!after);
    // A callable that does not throw gives true and adds no box, since texts() holds the single
    // message.
    QVERIFY(guarded(nullptr, [] {}));
    QCOMPARE(answers.texts(), QStringList{"lock conflict on no wait transaction"});
    QCOMPARE(answers.last().caption, QStringLiteral("ZELKA Rozuza  3.0.2.9.e"));
    QCOMPARE(answers.last().icon, MessageIcon::Critical);
}

QTEST_MAIN(TstPassword)
#include "tst_password.moc"
