// Our .xls files read back through FreeXL, an independent reader.
#include "sheet/writer.h"
#include "sheet/xls.h"
#include "sheet/xlsreader.h"
#include "cfbcheck.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace sheet;

namespace {

// Reads a little-endian 32-bit field from the compound file header. It returns 0 when the file
// cannot be opened, the seek fails or fewer than four bytes are read.
quint32 headerField(const QString& path, int offset)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return 0;
    const QByteArray b = f.read(4);
    return b.size() == 4 ? qFromLittleEndian<quint32>(b.constData()) : 0;
}

// Empty when the compound file holds together and its Workbook stream opens with a BOF.
QString containerFault(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    const QByteArray file = f.readAll();
    QByteArray stream;
    // check() returns a fault text, empty when the container is sound, and copies the named stream
    // into stream.
    const QString fault = cfbcheck::Walker(file).check(QStringLiteral("Workbook"), &stream);
    if (!fault.isEmpty())
        return fault;
    // Only the first six bytes are compared, so a stream that opens with any other first record or
    // version fails.
    if (!stream.startsWith(QByteArray("\x09\x08\x10\x00\x00\x06", 6)))
        return QStringLiteral("the stream does not open with a BIFF8 BOF");
    return {};
}

// An invalid expected value accepts only an invalid actual one. Types must match exactly, so an
// int where a double is expected fails.
bool sameValue(const QVariant& actual, const QVariant& expected)
{
    if (!expected.isValid())
        return !actual.isValid();
    if (actual.metaType() != expected.metaType())
        return false;
    if (expected.metaType().id() == QMetaType::Double)
        return actual.toDouble() == expected.toDouble(); // exact: no fuzzy compare
    return actual == expected;
}

// Builds failure messages. 17 significant digits are enough to tell apart any two distinct
// doubles, and other values are cut to 60 characters and tagged with their type name.
QString show(const QVariant& v)
{
    if (!v.isValid())
        return QStringLiteral("(boş)");
    if (v.metaType().id() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17) + QStringLiteral(" (double)");
    return v.toString().left(60) + QStringLiteral(" (") + QString::fromLatin1(v.typeName()) + u')';
}

} // namespace

class TstXls : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cellsReadBack_data();
    void cellsReadBack();
    void sizesAcrossTheMiniStreamCutoff();
    void largeStringTable();
    void rowsSpillIntoFurtherSheets_data();
    void rowsSpillIntoFurtherSheets();

private:
    QTemporaryDir m_dir;
};

// QTest runs init before each test function and before each data row, but m_dir is the same
// directory throughout, so same-named files are overwritten.
void TstXls::init()
{
    QVERIFY(m_dir.isValid());
}

void TstXls::cellsReadBack_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("read");

    // Each row pairs the written value with the value expected back: ints, qlonglongs, floats and
    // bools come back as doubles, while empty text, NaN and infinity come back as empty cells.
    const QString turkish = QStringLiteral("İıŞşĞğÜüÖöÇç");
    QTest::newRow("turkish letters") << QVariant(turkish) << QVariant(turkish);
    QTest::newRow("latin-1 only") << QVariant(QStringLiteral("Müdür Ünlü çöp")) << QVariant(QStringLiteral("Müdür Ünlü çöp"));
    QTest::newRow("outside the BMP") << QVariant(QStringLiteral("Kutu 📦 ş")) << QVariant(QStringLiteral("Kutu 📦 ş"));
    QTest::newRow("line break") << QVariant(QStringLiteral("Satır 1\nSatır 2")) << QVariant(QStringLiteral("Satır 1\nSatır 2"));
    QTest::newRow("spaces kept") << QVariant(QStringLiteral("  0  ")) << QVariant(QStringLiteral("  0  "));
    // Long enough to be split over an SST and a CONTINUE record (FreeXL reads no text
    // split over more than two).
    QTest::newRow("split wide text") << QVariant(QString(6000, u'ş')) << QVariant(QString(6000, u'ş'));
    QTest::newRow("split latin-1 text") << QVariant(QString(9000, u'ü')) << QVariant(QString(9000, u'ü'));
    QTest::newRow("empty text") << QVariant(QString()) << QVariant();
    QTest::newRow("null") << QVariant() << QVariant();

    QTest::newRow("zero") << QVariant(0) << QVariant(0.0);
    QTest::newRow("negative int") << QVariant(-1) << QVariant(-1.0);
    // 536870911 = 2^29 − 1 and −536870912 = −2^29 are the bounds of a 30-bit signed integer;
    // 536870913 lies past them.
    QTest::newRow("largest small int") << QVariant(536870911) << QVariant(536870911.0);
    QTest::newRow("smallest small int") << QVariant(-536870912) << QVariant(-536870912.0);
    QTest::newRow("past small ints") << QVariant(536870913) << QVariant(536870913.0);
    QTest::newRow("large qlonglong") << QVariant(qlonglong(200000000000LL)) << QVariant(2e11);
    QTest::newRow("cents") << QVariant(12.34) << QVariant(12.34);
    QTest::newRow("negative cents") << QVariant(-0.07) << QVariant(-0.07);
    QTest::newRow("tenth") << QVariant(0.1) << QVariant(0.1);
    QTest::newRow("money") << QVariant(1234567.89) << QVariant(1234567.89);
    QTest::newRow("pi") << QVariant(3.141592653589793) << QVariant(3.141592653589793);
    QTest::newRow("half") << QVariant(0.5f) << QVariant(0.5);
    QTest::newRow("tiny") << QVariant(1e-10) << QVariant(1e-10);
    QTest::newRow("huge negative") << QVariant(-1e300) << QVariant(-1e300);
    QTest::newRow("15 digits") << QVariant(123456789012345.0) << QVariant(123456789012345.0);
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << QVariant();
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << QVariant();
    QTest::newRow("true") << QVariant(true) << QVariant(1.0);
    QTest::newRow("false") << QVariant(false) << QVariant(0.0);

    QTest::newRow("leap day") << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
    QTest::newRow("first day") << QVariant(QDate(1900, 1, 1)) << QVariant(QDate(1900, 1, 1));
    // These two days sit either side of 29 February 1900, which the 1900 date system counts but
    // the calendar lacks.
    QTest::newRow("last of february 1900") << QVariant(QDate(1900, 2, 28)) << QVariant(QDate(1900, 2, 28));
    QTest::newRow("first of march 1900") << QVariant(QDate(1900, 3, 1)) << QVariant(QDate(1900, 3, 1));
    QTest::newRow("after 2100's 28 February") << QVariant(QDate(2100, 3, 1)) << QVariant(QDate(2100, 3, 1));
    QTest::newRow("last date") << QVariant(QDate(9999, 12, 31)) << QVariant(QDate(9999, 12, 31));
    // A date before 1900 has no serial number and comes back as dd.MM.yyyy text.
    QTest::newRow("before 1900 as text") << QVariant(QDate(1899, 12, 31)) << QVariant(QStringLiteral("31.12.1899"));
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 5, 6), QTime(13, 45, 30)))
                                   << QVariant(QDateTime(QDate(2024, 5, 6), QTime(13, 45, 30)));
    QTest::newRow("far date and time") << QVariant(QDateTime(QDate(2999, 12, 31), QTime(23, 59, 59)))
                                       << QVariant(QDateTime(QDate(2999, 12, 31), QTime(23, 59, 59)));
    QTest::newRow("time") << QVariant(QTime(8, 30, 15)) << QVariant(QTime(8, 30, 15));
}

void TstXls::cellsReadBack()
{
    QFETCH(QVariant, written);
    QFETCH(QVariant, read);

    const QString path = m_dir.filePath(QStringLiteral("hücre.xls"));
    Table t;
    // Neighbour columns on both sides show that the cell under test does not disturb the cells
    // around it. The middle column carries a number format.
    t.columns = {{QStringLiteral("Önce"), {}}, {QStringLiteral("Değer"), QStringLiteral("#,##0.00")}, {QStringLiteral("Sonra"), {}}};
    t.rows = {{QStringLiteral("ö"), written, 7}};
    QString error;
    QVERIFY2(exportTable(path, t, &error), qPrintable(error));

    XlsReader r;
    QVERIFY2(r.open(path), qPrintable(r.errorString()));
    QCOMPARE(r.sheetCount(), 1);
    // No sheet name is given, so the default "Sayfa1" is expected.
    QCOMPARE(r.sheetName(0), QStringLiteral("Sayfa1"));
    // Two rows: the header and the single data row.
    QCOMPARE(r.rowCount(), 2);
    QCOMPARE(r.columnCount(), 3);
    QCOMPARE(r.value(0, 1), QVariant(QStringLiteral("Değer")));
    QCOMPARE(r.value(1, 0), QVariant(QStringLiteral("ö")));
    QCOMPARE(r.value(1, 2), QVariant(7.0));
    const QVariant got = r.value(1, 1);
    QVERIFY2(sameValue(got, read), qPrintable(QStringLiteral("okunan %1, beklenen %2").arg(show(got), show(read))));
}

// Small workbooks live in the compound file's mini stream, larger ones in ordinary
// sectors; every size on either side of the switch has to read back.
void TstXls::sizesAcrossTheMiniStreamCutoff()
{
    // A mini FAT start of EndOfChain means the file has no mini FAT, so the stream is in regular
    // sectors.
    constexpr quint32 EndOfChain = 0xFFFFFFFE;
    constexpr int MiniFatStartOffset = 60;
    bool sawMini = false, sawRegular = false;
    // Rows grow one at a time from 0 to 320. This takes the Workbook stream from below the
    // 4096-byte mini stream cutoff to above it.
    for (int rows = 0; rows <= 320; ++rows) {
        const QString path = m_dir.filePath(QStringLiteral("boy%1.xls").arg(rows));
        XlsWriter w;
        QVERIFY2(w.begin(path, {{QStringLiteral("No"), {}}}), qPrintable(w.errorString()));
        for (int i = 0; i < rows; ++i)
            QVERIFY(w.addRow({i * 1.5}));
        QVERIFY2(w.finish(), qPrintable(w.errorString()));

        (headerField(path, MiniFatStartOffset) == EndOfChain ? sawRegular : sawMini) = true;
        const QString fault = containerFault(path);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 satır: %2").arg(rows).arg(fault)));
        XlsReader r;
        QVERIFY2(r.open(path), qPrintable(QStringLiteral("%1 satır: %2").arg(rows).arg(r.errorString())));
        // rowCount includes the header row. The last data row is row rows, holding (rows − 1) ×
        // 1.5.
        QCOMPARE(r.rowCount(), rows + 1);
        QCOMPARE(r.value(0, 0), QVariant(QStringLiteral("No")));
        if (rows > 0)
            QCOMPARE(r.value(rows, 0), QVariant((rows - 1) * 1.5));
    }
    QVERIFY(sawMini);
    QVERIFY(sawRegular);
}

// Enough distinct texts that the string table runs over many CONTINUE records and the
// stream (about 25 MB) needs more FAT sectors than the compound file header can list.
void TstXls::largeStringTable()
{
    constexpr int Rows = 30000;
    // The text is a pure function of row and column, so expected values are recomputed while
    // checking rather than stored. Column 4 varies its length from 1 to 600 and always ends in
    // 'ğ', so every one of its strings is wide.
    auto text = [](int row, int col) -> QString {
        switch (col) {
        case 0:
            return QStringLiteral("Ürün %1 açıklaması: şişe, çığ, ÖĞÜŞİ ve %1 kez uzun bir metin").arg(row);
        case 1:
            return QStringLiteral("Latin-1 only text number %1, with ü and ö: %1").arg(row);
        case 2:
            return QStringLiteral("Grup %1").arg(row % 7); // repeats: one entry each
        case 3:
            return QStringLiteral("Depo 📦 %1").arg(row);
        default:
            return QString(row % 600 + 1, QChar(u'a' + row % 26)) + QStringLiteral("ğ%1").arg(row);
        }
    };

    const QString path = m_dir.filePath(QStringLiteral("büyük.xls"));
    XlsWriter w;
    QList<Column> cols;
    for (int c = 0; c < 5; ++c)
        cols << Column{QStringLiteral("Sütun %1").arg(c + 1), {}};
    QVERIFY(w.begin(path, cols, QStringLiteral("Ürünler")));
    for (int r = 0; r < Rows; ++r)
        QVERIFY(w.addRow({text(r, 0), text(r, 1), text(r, 2), text(r, 3), text(r, 4)}));
    QVERIFY2(w.finish(), qPrintable(w.errorString()));

    const QString fault = containerFault(path);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    XlsReader r;
    QVERIFY2(r.open(path), qPrintable(r.errorString()));
    QCOMPARE(r.sheetName(0), QStringLiteral("Ürünler"));
    QCOMPARE(r.rowCount(), Rows + 1);
    QCOMPARE(r.columnCount(), 5);
    for (int row = 0; row < Rows; ++row) {
        for (int c = 0; c < 5; ++c) {
            const QString got = r.value(row + 1, c).toString();
            // QFAIL on the first mismatch gives one short message instead of up to 150000
            // comparisons.
            if (got != text(row, c))
                QFAIL(qPrintable(QStringLiteral("satır %1 sütun %2: %3").arg(row + 1).arg(c).arg(got.left(80))));
        }
    }

    // Past 109 FAT sectors the rest are listed in DIFAT sectors; two of them make a chain.
    constexpr int DifatCountOffset = 72;
    // With 512-byte sectors, one FAT sector maps 128 sectors (64 KiB), so the 109 header slots
    // cover about 7 MB. About 25 MB needs some 380 FAT sectors, and at 127 entries per DIFAT
    // sector the remaining ones need three.
    QVERIFY2(headerField(path, DifatCountOffset) >= 2, qPrintable(QString::number(headerField(path, DifatCountOffset))));
}

void TstXls::rowsSpillIntoFurtherSheets_data()
{
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("sheets");

    // Each sheet repeats the header, so one sheet holds 65535 data rows, 65536 rows in all. One
    // more data row opens a second sheet.
    QTest::newRow("exactly one full sheet") << QString() << 65535 << QStringList{QStringLiteral("Sayfa1")};
    QTest::newRow("one row over") << QString() << 65536 << QStringList{QStringLiteral("Sayfa1"), QStringLiteral("Sayfa2")};
    // 2 × 65535 + 5 rows split as 65535, 65535 and 5. The given name gets " (2)" and " (3)"
    // appended, while an empty name gives Sayfa1, Sayfa2 and so on.
    QTest::newRow("named, three sheets")
        << QStringLiteral("Stok Listesi") << 2 * 65535 + 5
        << QStringList{QStringLiteral("Stok Listesi"), QStringLiteral("Stok Listesi (2)"), QStringLiteral("Stok Listesi (3)")};
}

void TstXls::rowsSpillIntoFurtherSheets()
{
    QFETCH(QString, sheetName);
    QFETCH(int, rows);
    QFETCH(QStringList, sheets);

    const QString path = m_dir.filePath(QStringLiteral("uzun.xls"));
    XlsWriter w;
    QVERIFY(w.begin(path, {{QStringLiteral("Sıra"), {}}, {QStringLiteral("Ad"), {}}}, sheetName));
    for (int i = 0; i < rows; ++i)
        QVERIFY(w.addRow({i, i % 1000 == 0 ? QVariant(QStringLiteral("ş%1").arg(i)) : QVariant()}));
    QVERIFY2(w.finish(), qPrintable(w.errorString()));

    const QString fault = containerFault(path);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    XlsReader r;
    QVERIFY2(r.open(path), qPrintable(r.errorString()));
    QCOMPARE(r.sheetCount(), sheets.size());
    int next = 0;
    for (int s = 0; s < sheets.size(); ++s) {
        QCOMPARE(r.sheetName(s), sheets.at(s));
        QVERIFY(r.selectSheet(s));
        // This sheet holds a full 65535 data rows, or whatever is left over on the last sheet.
        const int onSheet = std::min(65535, rows - next);
        QCOMPARE(r.rowCount(), onSheet + 1);
        QCOMPARE(r.value(0, 0), QVariant(QStringLiteral("Sıra")));
        QCOMPARE(r.value(0, 1), QVariant(QStringLiteral("Ad")));
        // Numbering carries on across sheets, so each sheet's first and last data rows must
        // continue from the previous sheet.
        QCOMPARE(r.value(1, 0), QVariant(double(next)));
        QCOMPARE(r.value(onSheet, 0), QVariant(double(next + onSheet - 1)));
        next += onSheet;
    }
    QCOMPARE(next, rows);
}

QTEST_MAIN(TstXls)
#include "tst_xls.moc"
