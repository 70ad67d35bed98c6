// The reader as the imports use it: what it says about files it cannot read, and the
// text it gives for each kind of cell.
#include "sheet/writer.h"
#include "sheet/xlsreader.h"

#include <QtTest>

using namespace sheet;

// Each `*_data` slot fills a table of rows, and Qt Test then runs the slot of the same name once
// per row, reading the columns back with `QFETCH`.
class TstXlsReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void unreadableFiles_data();
    void unreadableFiles();
    void cellText_data();
    void cellText();

private:
    // Holds every file the tests write. Both test functions write into this one directory, which
    // lives as long as the test object.
    QTemporaryDir m_dir;
};

void TstXlsReader::initTestCase()
{
    // Every test writes into the temporary directory, so the run stops here if that directory
    // could not be created.
    QVERIFY(m_dir.isValid());
}

void TstXlsReader::unreadableFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    // Four different kinds of broken input share this one expected reason. The reader must give
    // the same message for an empty file, plain text, a workbook of the other format, and a
    // cut-off export.
    const QString notXls = QStringLiteral("Dosya bir Excel 97-2003 çalışma kitabı (.xls) değil ya da bozuk");
    // The "missing" row creates nothing, so the path does not exist. The "folder" row puts a
    // directory at the path, which exists but cannot be read as a file.
    QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("Dosya bulunamadı.");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("Dosya okunamıyor.");
    QTest::newRow("empty file") << QStringLiteral("empty") << notXls;
    QTest::newRow("text file") << QStringLiteral("text") << notXls;
    QTest::newRow("xlsx named as such") << QStringLiteral("xlsx") << notXls;
    QTest::newRow("truncated xls") << QStringLiteral("truncated") << notXls;
}

void TstXlsReader::unreadableFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    // The name comes from the kind, for example "text-dosya.xls". Rows therefore never open a file
    // left behind by another row.
    const QString path = m_dir.filePath(kind + QStringLiteral("-dosya.xls"));
    auto writeFile = [&](const QByteArray& content) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // The table is built for every row, but only the "xlsx" and "truncated" kinds export it.
    Table t;
    t.columns = {{QStringLiteral("Kod"), {}}};
    for (int i = 0; i < 2000; ++i)
        t.rows << QVariantList{QStringLiteral("Ürün %1").arg(i)};

    if (kind == u"folder") {
        QVERIFY(QDir(m_dir.path()).mkdir(QFileInfo(path).fileName()));
    } else if (kind == u"empty") {
        writeFile({});
    } else if (kind == u"text") {
        writeFile("Kod;Ad\n1;Çay\n");
    } else if (kind == u"xlsx") {
        // This kind exports to an .xlsx name and then renames the result to the .xls path. The
        // reader thus meets a workbook of the newer format under the extension it opens.
        const QString xlsx = m_dir.filePath(QStringLiteral("gerçek.xlsx"));
        QVERIFY(exportTable(xlsx, t));
        QVERIFY(QFile::rename(xlsx, path));
    } else if (kind == u"truncated") {
        QVERIFY(exportTable(path, t));
        QFile f(path);
        // Halves the exported file in place. For example, a 40000-byte export is cut to 20000
        // bytes.
        QVERIFY(f.resize(f.size() / 2));
    }

    // After a failed open the reader must hold nothing. It is not open, reports zero sheets, and
    // gives an invalid value for cell (0, 0).
    XlsReader r;
    QVERIFY(!r.open(path));
    QVERIFY(!r.isOpen());
    // The expected message is a fixed first line with the path in native separators, then CRLF,
    // then the reason. `startsWith` lets the reader add more text after the reason, and `QVERIFY2`
    // prints the actual message on failure.
    const QString head = QStringLiteral("Dosya okunamadı: %1\r\n").arg(QDir::toNativeSeparators(path));
    QVERIFY2(r.errorString().startsWith(head + reason), qPrintable(r.errorString()));
    QCOMPARE(r.sheetCount(), 0);
    QVERIFY(!r.value(0, 0).isValid());
}

// Numbers come out in the user's locale (decimal comma here) with no thousands
// separators, the way a database column takes them as text.
void TstXlsReader::cellText_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("text");

    QTest::newRow("integer") << QVariant(3) << QStringLiteral("3");
    QTest::newRow("negative integer") << QVariant(-1250000) << QStringLiteral("-1250000");
    QTest::newRow("fraction") << QVariant(12.5) << QStringLiteral("12,5");
    QTest::newRow("negative cents") << QVariant(-0.07) << QStringLiteral("-0,07");
    QTest::newRow("no grouping") << QVariant(1234567.25) << QStringLiteral("1234567,25");
    // In binary, 0.1 + 0.2 is 0.30000000000000004. The reader must round away that noise and give
    // "0,3".
    QTest::newRow("binary fraction noise") << QVariant(0.1 + 0.2) << QStringLiteral("0,3");
    QTest::newRow("zero with decimals is zero") << QVariant(0.0) << QStringLiteral("0");
    // A 13-digit integer held as 64 bits. It must come out with all its digits, with no exponent
    // and no grouping.
    QTest::newRow("barcode digits") << QVariant(qlonglong(8690000000017LL)) << QStringLiteral("8690000000017");
    QTest::newRow("text kept as is") << QVariant(QStringLiteral(" 0,00 ")) << QStringLiteral(" 0,00 ");
    QTest::newRow("turkish text") << QVariant(QStringLiteral("Işık Çiğ")) << QStringLiteral("Işık Çiğ");
    // Dates, times and date-times each come out in their own fixed pattern. For example, 5 January
    // 2024 becomes "05.01.2024".
    QTest::newRow("date") << QVariant(QDate(2024, 1, 5)) << QStringLiteral("05.01.2024");
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 1, 5), QTime(9, 5, 7))) << QStringLiteral("05.01.2024 09:05:07");
    QTest::newRow("time") << QVariant(QTime(23, 59, 1)) << QStringLiteral("23:59:01");
    // An empty written value must read back as a null string.
    QTest::newRow("empty") << QVariant() << QString();
}

void TstXlsReader::cellText()
{
    QFETCH(QVariant, written);
    QFETCH(QString, text);

    // Every row rewrites the same file name.
    const QString path = m_dir.filePath(QStringLiteral("metin.xls"));
    Table t;
    // No columns are set, so the test expects no header row. The row's first cell, "önce", is at
    // (0, 0) and the value under test is at (0, 1).
    t.rows = {{QStringLiteral("önce"), written}};
    QString error;
    QVERIFY2(exportTable(path, t, &error), qPrintable(error));

    XlsReader r;
    QVERIFY2(r.open(path), qPrintable(r.errorString()));
    // The Turkish locale is passed explicitly, so the decimal comma holds whatever the machine's
    // locale is. The call on the next line uses the default for plain text.
    QCOMPARE(r.text(0, 1, QLocale(QLocale::Turkish, QLocale::Turkey)), text);
    QCOMPARE(r.text(0, 0), QStringLiteral("önce"));
}

QTEST_MAIN(TstXlsReader)
#include "tst_xlsreader.moc"
