/*
 * Checks the Turkish text helpers. turkishFold makes case-insensitive compares that pair i with İ
 * and ı with I; turkishCollator sorts Ç, Ğ, ı, İ, Ö, Ş and Ü into their Turkish places; and
 * setupTurkishLocale sets number, date and time formats and, when available, Qt's Turkish
 * translations.
 */
#include "ui/turkish.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTest>
#include <algorithm>

using namespace ui;

class TstTurkish : public QObject {
    Q_OBJECT
private slots:
    void fold_data();
    void fold();
    void collationOrder();
    void localeIsTurkishWhateverTheMachine();
};

void TstTurkish::fold_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("i and İ") << "istanbul" << "İSTANBUL" << true;
    QTest::newRow("ı and I") << "ılık" << "ILIK" << true;
    // Plain case folding would join i and I; Turkish folding must keep them apart.
    QTest::newRow("i is not I") << "i" << "I" << false;
    QTest::newRow("ı is not İ") << "ı" << "İ" << false;
    QTest::newRow("ş ç ğ ö ü") << "şçğöü" << "ŞÇĞÖÜ" << true;
}

void TstTurkish::fold()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QTEST(turkishFold(a) == turkishFold(b), "same");
}

void TstTurkish::collationOrder()
{
    const QStringList expected = {"Cam", "Çay", "Gaz", "Ğa", "Ilık", "ırmak", "İnci", "iz",
                                  "Oda", "Ödeme", "Su", "Şeker", "Un", "Ürün", "Zil"};
    QStringList shuffled = expected;
    std::reverse(shuffled.begin(), shuffled.end());
    // Reversing and then rotating gives input that is neither sorted nor simply reversed.
    std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());
    const QCollator collator = turkishCollator();
    std::sort(shuffled.begin(), shuffled.end(),
              [&](const QString& x, const QString& y) { return collator.compare(x, y) < 0; });
    QCOMPARE(shuffled, expected);
}

void TstTurkish::localeIsTurkishWhateverTheMachine()
{
    // Starting from the C locale keeps the result independent of the machine's own locale.
    QLocale::setDefault(QLocale::c());
    const bool translated = setupTurkishLocale(qApp);
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    QCOMPARE(formatDate(QDate(2024, 12, 31)), QStringLiteral("31.12.2024"));
    QCOMPARE(formatTime(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_tr.qm");
    // The return value is expected to be true exactly when Qt's Turkish base translation file is
    // installed; the translated Cancel is checked only then.
    QCOMPARE(translated, QFile::exists(qm));
    if (translated)
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("İptal"));
}

QTEST_MAIN(TstTurkish)
#include "tst_turkish.moc"
