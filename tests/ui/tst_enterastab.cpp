/*
 * Checks EnterAsTab, which turns Enter into a focus move inside a window it is installed on. init
 * builds a fresh window before each test function, and cleanup deletes it. The window holds named
 * widgets in layout order, one of them opted out by a property, and is shown active so key events
 * and focus work. Plain or keypad Enter moves forward and Shift+Enter moves back. A multi-line
 * edit, the opted-out edit and Ctrl+Enter keep focus where it is. A button is clicked by Return
 * and keeps focus. A window without install keeps the usual returnPressed behaviour.
 */
#include "ui/enterastab.h"
#include "ui/numberedit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace ui;

class TstEnterAsTab : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterMoves_data();
    void enterMoves();
    void enterPressesButton();
    void otherWindowsKeepEnter();

private:
    // Created in init and deleted in cleanup, so no test function sees another's focus or widgets.
    QWidget* m_window = nullptr;
};

void TstEnterAsTab::init()
{
    m_window = new QWidget;
    auto* layout = new QVBoxLayout(m_window);
    // Gives each widget the object name that the table rows and findChild look it up by.
    auto add = [&](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        layout->addWidget(w);
    };
    add(new QLineEdit, "ed_kod");
    add(new QComboBox, "cb_grup");
    add(new MoneyEdit, "ed_fiyat");
    add(new QPlainTextEdit, "ed_aciklama");
    auto* barcode = new QLineEdit;
    // This property makes the barcode edit keep Enter for itself; the "opted out keeps" row checks
    // it.
    barcode->setProperty(EnterAsTab::kOptOut, true);
    add(barcode, "ed_barkod");
    add(new QPushButton(QStringLiteral("Kaydet")), "bt_kaydet");
    // The combo gets items before install; it is the second stop in the forward order.
    static_cast<QComboBox*>(m_window->findChild<QWidget*>("cb_grup"))->addItems({"A", "B"});
    EnterAsTab::install(m_window);
    m_window->show();
    QApplication::setActiveWindow(m_window);
    // Focus and key delivery need an active window, so the test waits until the platform reports
    // one.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TstEnterAsTab::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TstEnterAsTab::enterMoves_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");

    QTest::newRow("line edit -> combo") << "ed_kod" << int(Qt::Key_Return) << 0 << "cb_grup";
    QTest::newRow("combo -> money") << "cb_grup" << int(Qt::Key_Return) << 0 << "ed_fiyat";
    // Keypad Enter arrives as Key_Enter with KeypadModifier and has to move focus the same way
    // Return does.
    QTest::newRow("keypad enter") << "ed_kod" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "cb_grup";
    // Shift reverses the order, so focus goes from ed_fiyat back one step to cb_grup.
    QTest::newRow("shift goes back") << "ed_fiyat" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "cb_grup";
    // A QPlainTextEdit keeps Return for new lines.
    QTest::newRow("multi-line keeps") << "ed_aciklama" << int(Qt::Key_Return) << 0 << "ed_aciklama";
    QTest::newRow("opted out keeps") << "ed_barkod" << int(Qt::Key_Return) << 0 << "ed_barkod";
    // Control+Return is not treated as Enter, so focus stays on ed_kod.
    QTest::newRow("ctrl is not enter") << "ed_kod" << int(Qt::Key_Return) << int(Qt::ControlModifier) << "ed_kod";
}

void TstEnterAsTab::enterMoves()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);

    auto* start = m_window->findChild<QWidget*>(from);
    start->setFocus();
    // Focus changes can arrive later, so QTRY_COMPARE polls until the start widget has focus.
    QTRY_COMPARE(QApplication::focusWidget(), start);
    // The key and modifiers are stored as int in the table and cast back here.
    QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
}

void TstEnterAsTab::enterPressesButton()
{
    auto* button = m_window->findChild<QPushButton*>("bt_kaydet");
    QSignalSpy clicked(button, &QPushButton::clicked);
    button->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    // Return presses the focused button once, and focus does not move on to another widget.
    QCOMPARE(QApplication::focusWidget(), button);
}

void TstEnterAsTab::otherWindowsKeepEnter()
{
    // This window never gets install, so its line edits act in the usual way.
    QWidget other;
    auto* a = new QLineEdit(&other);
    auto* b = new QLineEdit(&other);
    b->move(0, 40);
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QSignalSpy returned(a, &QLineEdit::returnPressed);
    a->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), a);
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(returned.count(), 1);
    QCOMPARE(QApplication::focusWidget(), a);
}

QTEST_MAIN(TstEnterAsTab)
#include "tst_enterastab.moc"
