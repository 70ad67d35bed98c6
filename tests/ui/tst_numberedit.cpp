/*
 * Checks NumberEdit, a line edit bound to a store::NumberFormat that sets the decimals, shown with
 * dots for thousands and a comma for decimals. While typing, the text is regrouped; once done, it
 * gets the full decimals and a trailing space; and it is redrawn whenever the bound format's
 * decimals change, while number() keeps the unrounded value. valueChanged fires on each keystroke,
 * and valueCommitted fires on Return, on focus loss or on setValue. The formats from money() and
 * quantity() are shared, so tests that change them set the decimals back.
 */
#include "ui/numberedit.h"

#include <QSignalSpy>
#include <QTest>

using store::NumberFormat;
using ui::NumberEdit;

class TstNumberEdit : public QObject {
    Q_OBJECT
private slots:
    void followsFormatLive_data();
    void followsFormatLive();
    void typingKeepsGrouping_data();
    void typingKeepsGrouping();
    void committedWhenDone();
    void emptyIsNull();
    void keypadPointIsDecimal();
    void sharedBoxesFollowSharedFormats();
};

void TstNumberEdit::followsFormatLive_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    // For 1234.5678, 0 decimals round to 1235, shown as "1.235"; 2 give 1.234,57; 4 and 6 show the
    // stored digits padded with zeros.
    QTest::newRow("0") << 0 << "1.235 ";
    QTest::newRow("2") << 2 << "1.234,57 ";
    QTest::newRow("4") << 4 << "1.234,5678 ";
    QTest::newRow("6") << 6 << "1.234,567800 ";
}

void TstNumberEdit::followsFormatLive()
{
    QFETCH(int, decimals);
    NumberFormat format(NumberFormat::Kind::Money);
    NumberEdit edit(&format);
    edit.setValue(1234.5678);
    // A new Money format shows 3 decimals, so 1234.5678 is drawn rounded to 1.234,568.
    QCOMPARE(edit.text(), QStringLiteral("1.234,568 "));
    QSignalSpy changed(&edit, &NumberEdit::valueChanged);
    QVERIFY(format.setDecimals(decimals));
    QTEST(edit.text(), "text");
    // Only the text is rounded.
    QCOMPARE(edit.number(), 1234.5678);
    QCOMPARE(changed.count(), 0);
}

void TstNumberEdit::typingKeepsGrouping_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed");    // text while typing
    QTest::addColumn<QString>("finished"); // after Enter
    QTest::addColumn<double>("value");

    // While typing there is no trailing space and no zero padding; Return adds both.
    QTest::newRow("grouped as typed") << 2 << "1234567" << "1.234.567" << "1.234.567,00 " << 1234567.0;
    QTest::newRow("decimals") << 2 << "1234,5" << "1.234,5" << "1.234,50 " << 1234.5;
    // With 2 decimals the third decimal digit typed is dropped, not rounded, so the value is
    // 12.34.
    QTest::newRow("extra decimals dropped") << 2 << "12,345" << "12,34" << "12,34 " << 12.34;
    // With 0 decimals the comma key is ignored, so typing "12,5" gives 125.
    QTest::newRow("no comma without decimals") << 0 << "12,5" << "125" << "125 " << 125.0;
    QTest::newRow("negative") << 3 << "-4500" << "-4.500" << "-4.500,000 " << -4500.0;
    QTest::newRow("letters ignored") << 2 << "1a2b3" << "123" << "123,00 " << 123.0;
    // Typed dots are dropped and regrouping puts the dots back, so the text matches what was
    // typed.
    QTest::newRow("typed dots ignored") << 0 << "1.000.000" << "1.000.000" << "1.000.000 " << 1000000.0;
}

void TstNumberEdit::typingKeepsGrouping()
{
    QFETCH(int, decimals);
    QFETCH(QString, keys);
    QFETCH(double, value);

    NumberFormat format(NumberFormat::Kind::Money);
    QVERIFY(format.setDecimals(decimals));
    NumberEdit edit(&format);
    QTest::keyClicks(&edit, keys);
    QTEST(edit.text(), "typed");
    // The cursor stays at the end even after regrouping inserts dots.
    QCOMPARE(edit.cursorPosition(), int(edit.text().size()));
    QCOMPARE(edit.number(), value);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTEST(edit.text(), "finished");
    QCOMPARE(edit.number(), value);
}

// What is typed is committed once, when the user is done with the box; each keystroke is only
// a change.
void TstNumberEdit::committedWhenDone()
{
    NumberFormat format(NumberFormat::Kind::Money);
    QVERIFY(format.setDecimals(2));
    NumberEdit edit(&format);
    QSignalSpy changed(&edit, &NumberEdit::valueChanged);
    QSignalSpy committed(&edit, &NumberEdit::valueCommitted);
    QTest::keyClicks(&edit, QStringLiteral("250"));
    // Three keys give three valueChanged signals, one per keystroke.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(committed.count(), 0);
    QVERIFY(edit.isBeingEdited());
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(committed.count(), 1);
    QCOMPARE(committed.last().at(0).toDouble(), 250.0);
    QVERIFY(!edit.isBeingEdited());
    // Return again, nothing new: nothing to commit.
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(committed.count(), 1);
    // Leaving the box commits too; a value set from code counts as committed.
    edit.selectAll();
    // The text was selected first, so these digits replace 250.
    QTest::keyClicks(&edit, QStringLiteral("2505"));
    // A FocusOut event is sent straight to the edit, so no real focus change is needed.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &out);
    QCOMPARE(committed.count(), 2);
    QCOMPARE(committed.last().at(0).toDouble(), 2505.0);
    // setValue commits at once and ends the editing state.
    edit.setValue(7);
    QCOMPARE(committed.count(), 3);
    QVERIFY(!edit.isBeingEdited());
}

void TstNumberEdit::emptyIsNull()
{
    // Bound to the shared quantity format, which has 0 decimals here, so 3 shows as "3 ".
    NumberEdit edit(NumberFormat::quantity());
    QVERIFY(edit.isEmpty());
    QVERIFY(edit.value().isNull());
    edit.setValue(3);
    QCOMPARE(edit.text(), QStringLiteral("3 "));
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QVERIFY(edit.isEmpty());
    QVERIFY(edit.value().isNull());
    // number() reads an empty box as 0 while value() stays null, so code that must tell empty from
    // zero has to use value().
    QCOMPARE(edit.number(), 0.0);
}

void TstNumberEdit::keypadPointIsDecimal()
{
    NumberFormat format(NumberFormat::Kind::Quantity);
    QVERIFY(format.setDecimals(3));
    NumberEdit edit(&format);
    QTest::keyClicks(&edit, QStringLiteral("2"));
    // The keypad period comes in as the decimal comma, unlike typed dots, which are dropped.
    QTest::keyClick(&edit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(&edit, QStringLiteral("75"));
    QCOMPARE(edit.text(), QStringLiteral("2,75"));
    QCOMPARE(edit.number(), 2.75);
}

void TstNumberEdit::sharedBoxesFollowSharedFormats()
{
    // These boxes are bound to the shared money() and quantity() formats.
    ui::MoneyEdit money;
    ui::QuantityEdit quantity;
    money.setValue(10);
    quantity.setValue(10);
    const int moneyWas = NumberFormat::money()->decimals();
    // applySetting changes the shared formats, and both boxes redraw with no call made on them.
    NumberFormat::money()->applySetting(1);
    NumberFormat::quantity()->applySetting(2);
    QCOMPARE(money.text(), QStringLiteral("10,0 "));
    QCOMPARE(quantity.text(), QStringLiteral("10,00 "));
    // Money goes back to its earlier decimals and quantity to 0, which emptyIsNull expects.
    NumberFormat::money()->setDecimals(moneyWas);
    NumberFormat::quantity()->setDecimals(0);
}

QTEST_MAIN(TstNumberEdit)
#include "tst_numberedit.moc"
