/*
 * Drives DateEdit and MaskedEdit with real key events and checks what they hold and show. DateEdit
 * starts null and shows only its separators. Each typing row clears the box, types digits and
 * presses Return. A complete, existing date is taken, and a two-digit year is read in the 2000s.
 * Anything else brings back the earlier date, or leaves the box null if there was none. MaskedEdit
 * reports the typed characters apart from its formatted value.
 */
#include "ui/dateedit.h"

#include <QSignalSpy>
#include <QTest>

using ui::DateEdit;
using ui::MaskedEdit;

class TstDateEdit : public QObject {
    Q_OBJECT
private slots:
    void startsEmpty();
    void typing_data();
    void typing();
    void deleteEmptiesToNull();
    void maskedEditValue_data();
    void maskedEditValue();
};

void TstDateEdit::startsEmpty()
{
    DateEdit edit;
    QVERIFY(edit.isNull());
    QVERIFY(edit.value().isNull());
    QVERIFY(!edit.date().isValid());
    // 29 February exists in 2024, a leap year; day and month are zero-padded and separated by
    // dots.
    edit.setValue(QDate(2024, 2, 29));
    QCOMPARE(edit.text(), QStringLiteral("29.02.2024"));
    edit.setValue(QVariant());
    QVERIFY(edit.isNull());
    // A null edit keeps only the two mask dots as its text.
    QCOMPARE(edit.text(), QStringLiteral(".."));
}

void TstDateEdit::typing_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("date");  // after leaving the box
    QTest::addColumn<QString>("shown");

    const QDate before(2023, 1, 15);
    QTest::newRow("whole date") << QDate() << "31122024" << QDate(2024, 12, 31) << "31.12.2024";
    // "010225" splits into day 01, month 02 and year 25, which is read as 2025.
    QTest::newRow("two-digit year") << QDate() << "010225" << QDate(2025, 2, 1) << "01.02.2025";
    QTest::newRow("incomplete falls back") << before << "3112" << before << "15.01.2023";
    // 31.02.2024 is a complete entry but names no real day, so the start date stays.
    QTest::newRow("no such day falls back") << before << "31022024" << before << "15.01.2023";
    // There is no earlier date to return to, so the box goes back to null.
    QTest::newRow("incomplete on empty stays empty") << QDate() << "31" << QDate() << "..";
}

void TstDateEdit::typing()
{
    QFETCH(QDate, start);
    QFETCH(QString, keys);

    DateEdit edit;
    edit.setDate(start);
    edit.selectAll();
    // Clearing the whole selection first makes the typed digits fill the mask from its first slot.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, keys);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTEST(edit.date(), "date");
    QTEST(edit.text(), "shown");
}

void TstDateEdit::deleteEmptiesToNull()
{
    DateEdit edit;
    edit.setDate(QDate(2024, 5, 1));
    QSignalSpy changed(&edit, &DateEdit::valueChanged);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QVERIFY(edit.isNull());
    QCOMPARE(changed.count(), 1);
    // The one emission carries a null QVariant, not an invalid QDate.
    QVERIFY(changed.first().first().isNull());
}

void TstDateEdit::maskedEditValue_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QVariant>("value");

    // enteredText keeps only the ten typed digits; value keeps the mask's brackets and spaces.
    QTest::newRow("phone") << "5321234567" << "5321234567" << QVariant(QStringLiteral("(532) 123 45 67"));
    // With nothing typed, value is an invalid QVariant rather than an empty string.
    QTest::newRow("nothing typed") << "" << "" << QVariant();
}

void TstDateEdit::maskedEditValue()
{
    QFETCH(QString, keys);
    MaskedEdit edit(QStringLiteral("(999) 999 99 99"));
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, keys);
    QTEST(edit.enteredText(), "entered");
    QTEST(edit.value(), "value");
}

QTEST_MAIN(TstDateEdit)
#include "tst_dateedit.moc"
