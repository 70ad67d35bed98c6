// The counter's fonts by their Windows names, on a machine that may not have them.
#include "ui/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QtTest>

class TstFonts : public QObject {
    Q_OBJECT
private slots:
    void drawsTurkishDigitsAndLetters_data();
    void drawsTurkishDigitsAndLetters();
};

void TstFonts::drawsTurkishDigitsAndLetters_data()
{
    QTest::addColumn<QString>("family");
    for (const char* f : {"Impact", "Tahoma", "Verdana", "Times New Roman", "Hiç Olmayan Yazı Tipi"})
        QTest::newRow(f) << QString::fromUtf8(f);
}

// Whatever stands in for a missing family must carry the amounts and the Turkish letters:
// a substituted symbol font would show the total as pictures.
void TstFonts::drawsTurkishDigitsAndLetters()
{
    QFETCH(QString, family);
    QFont f = ui::screenFont(family);
    f.setPixelSize(32);
    // The font itself, not the fallbacks Qt would borrow glyphs from one by one.
    const QRawFont raw = QRawFont::fromFont(f);
    QVERIFY(raw.isValid());
    for (const QChar c : QStringLiteral("0123456789.,ŞşİıĞğÜüÖöÇç"))
        QVERIFY2(raw.supportsCharacter(c), qPrintable(raw.familyName() + u' ' + c));
    if (QFontDatabase::hasFamily(family))
        QCOMPARE(QFontInfo(f).family(), family);
}

QTEST_MAIN(TstFonts)
#include "tst_fonts.moc"
