#include "ui/lookupcombo.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include "keys.h"

using ui::LookupCombo;

namespace {

// List order matters here: key 7 "Yeni Ankara" comes before key 1 "Ankara", so a partial "ank"
// hits key 7 first, while an exact "ankara" must still pick key 1. Keys are not row numbers; row 0
// holds key 7.
const QList<QPair<QVariant, QString>> kCities = {
    {7, "Yeni Ankara"}, {1, "Ankara"}, {2, "İstanbul"}, {3, "Isparta"}, {4, "Şanlıurfa"}, {5, "Kırıkkale"}, {6, "Çorum"},
};

} // namespace

class TstLookupCombo : public QObject {
    Q_OBJECT
private slots:
    void keyAndName();
    void typingPicksByName_data();
    void typingPicksByName();
    void deleteClears_data();
    void deleteClears();
    void overAModelByFieldNames();
};

void TstLookupCombo::keyAndName()
{
    LookupCombo combo;
    combo.setItems(kCities);
    // A fresh combo has a null key and shows no text, even with items loaded.
    QVERIFY(combo.key().isNull());
    QCOMPARE(combo.currentText(), QString());

    QSignalSpy changed(&combo, &LookupCombo::keyChanged);
    combo.setKey(2);
    QCOMPARE(combo.currentText(), QStringLiteral("İstanbul"));
    QCOMPARE(combo.name(), QStringLiteral("İstanbul"));
    QCOMPARE(changed.count(), 1);
    // The count stays 1 because a qint64 2 is treated as equal to the int 2 already set, so no
    // second keyChanged is sent.
    combo.setKey(qint64(2)); // the same key as another integer type
    QCOMPARE(changed.count(), 1);

    // A key that is not in the list is kept, not lost, and shows no name.
    combo.setKey(99);
    QCOMPARE(combo.key(), QVariant(99));
    QCOMPARE(combo.currentText(), QString());

    // Picking from the drop-down list stores that row's key.
    combo.setCurrentIndex(6);
    // setCurrentIndex does not emit activated, since QComboBox sends it only for user choices, so
    // the test emits it to act as a pick of row 6, "Çorum", whose key is 6.
    emit combo.activated(6);
    QCOMPARE(combo.key(), QVariant(6));
}

// Each row starts from key 6 ("Çorum") with its text selected, types the text and presses Return.
// Typed text that matches no name leaves key 6 in place.
void TstLookupCombo::typingPicksByName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("key");

    QTest::newRow("i is İ") << "ist" << QVariant(2);
    QTest::newRow("ı is I") << "ısp" << QVariant(3);
    // "IST" folds to a dotless ı, so it does not reach the İ of "İstanbul".
    QTest::newRow("I is not İ: no match keeps the key") << "IST" << QVariant(6);
    QTest::newRow("i is not I: no match keeps the key") << "isparta" << QVariant(6);
    QTest::newRow("inside the name") << "KIRI" << QVariant(5);
    QTest::newRow("ş") << "şan" << QVariant(4);
    // "ank" is found in both "Yeni Ankara" and "Ankara"; the earlier list row, key 7, wins.
    QTest::newRow("first match in list order") << "ank" << QVariant(7);
    // "ankara" equals the whole name "Ankara", so key 1 wins even though key 7 comes first.
    QTest::newRow("exact name wins over first match") << "ankara" << QVariant(1);
}

void TstLookupCombo::typingPicksByName()
{
    QFETCH(QString, typed);
    LookupCombo combo;
    combo.setItems(kCities);
    combo.setKey(6);
    // Selecting all makes the typed text replace "Çorum" rather than append to it.
    combo.lineEdit()->selectAll();
    typeText(&combo, typed);
    QTest::keyClick(&combo, Qt::Key_Return);
    QTEST(combo.key(), "key");
    // After Return the editor shows the name of the chosen key, or of the kept key 6 when nothing
    // matched.
    QCOMPARE(combo.currentText(), combo.name());
}

void TstLookupCombo::deleteClears_data()
{
    QTest::addColumn<bool>("clearable");
    QTest::addColumn<QVariant>("key");
    // When clearable, removing a character from "Şanlıurfa" is expected to clear the key;
    // otherwise key 4 stays.
    QTest::newRow("clearable") << true << QVariant();
    QTest::newRow("not clearable") << false << QVariant(4);
}

void TstLookupCombo::deleteClears()
{
    QFETCH(bool, clearable);
    LookupCombo combo;
    combo.setItems(kCities);
    combo.setClearable(clearable);
    combo.setKey(4);
    // With the cursor at 0, Delete removes the leading "Ş".
    combo.lineEdit()->setCursorPosition(0);
    QTest::keyClick(&combo, Qt::Key_Delete);
    QTest::keyClick(&combo, Qt::Key_Return); // a half-deleted name still means the same row
    QTEST(combo.key(), "key");
    QCOMPARE(combo.currentText(), combo.name());
}

void TstLookupCombo::overAModelByFieldNames()
{
    // The combo finds columns by the field names stored under Qt::UserRole in the horizontal
    // header, not by position: KODU is 0, UNVANI is 1 and ID is 2.
    QStandardItemModel accounts(0, 3);
    const QStringList fields = {"KODU", "UNVANI", "ID"};
    for (int c = 0; c < fields.size(); ++c)
        accounts.setHeaderData(c, Qt::Horizontal, fields[c], Qt::UserRole);
    auto addRow = [&](const QString& code, const QString& name, int id) {
        // The ID is set under EditRole as an int, so it compares with the int given to setKey.
        auto* key = new QStandardItem;
        key->setData(id, Qt::EditRole);
        accounts.appendRow({new QStandardItem(code), new QStandardItem(name), key});
    };
    addRow("C1", "Peşin Müşteri", 10);

    LookupCombo combo;
    combo.setLookupModel(&accounts, QStringLiteral("ID"), QStringLiteral("UNVANI"));
    // Key 20 has no row yet. The combo keeps it and shows its name once a row with ID 20 is
    // appended.
    combo.setKey(20); // not loaded yet
    QCOMPARE(combo.currentText(), QString());
    addRow("C2", "Yılmaz Ticaret", 20);
    QCOMPARE(combo.currentText(), QStringLiteral("Yılmaz Ticaret"));
    QCOMPARE(combo.key(), QVariant(20));
    // Renaming the row's UNVANI cell shows through name() without touching the key.
    accounts.item(1, 1)->setText(QStringLiteral("Yılmaz Tic. Ltd."));
    QCOMPARE(combo.name(), QStringLiteral("Yılmaz Tic. Ltd."));
}

QTEST_MAIN(TstLookupCombo)
#include "tst_lookupcombo.moc"
