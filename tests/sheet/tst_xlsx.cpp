// .xlsx files checked by unpacking them and reading the sheet and style XML.
#include "sheet/writer.h"
#include "sheet/xlsx.h"

#include <QtTest>

using namespace sheet;

namespace {

// One `<c>` element of the sheet XML, reduced to its type attribute, its style index and its text.
// The style index is 0 when the `s` attribute is absent, because an empty attribute converts to 0.
struct XmlCell {
    QString type; // t attribute: "", "inlineStr", "b", ...
    int style = 0;
    QString value; // the <v> or inline <t> text
};

// Runs the external unzip tool with `-p`, which writes the entry to standard output. On a
// 60-second timeout or a nonzero exit it returns an empty array, and `sheetCells` then yields an
// empty hash.
QByteArray unzip(const QString& archive, const QString& entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// `ref` names the cell being read, so text from `<v>`, or from the `<t>` inside an inline string,
// is stored under that cell. A cell with neither keeps an empty value.
QHash<QString, XmlCell> sheetCells(const QByteArray& xml)
{
    QHash<QString, XmlCell> cells;
    QXmlStreamReader r(xml);
    QString ref;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"c") {
            ref = r.attributes().value(QLatin1String("r")).toString();
            cells[ref] = {r.attributes().value(QLatin1String("t")).toString(), r.attributes().value(QLatin1String("s")).toInt(), {}};
        } else if (r.isStartElement() && (r.name() == u"v" || r.name() == u"t") && !ref.isEmpty()) {
            cells[ref].value = r.readElementText();
        } else if (r.isEndElement() && r.name() == u"c") {
            // Clearing `ref` at the end of each cell keeps `<t>` elements outside cells from
            // overwriting the last cell read.
            ref.clear();
        }
    }
    return cells;
}

// The number format code of every cell style, "" for General.
QStringList styleFormats(const QByteArray& xml)
{
    // `codes` maps each custom `numFmtId` to its format code, and any id without a `numFmt` entry
    // yields "". The result is indexed in `xf` order, which is what a cell's `s` attribute refers
    // to. This works because the `numFmts` section comes before `cellXfs`.
    QHash<int, QString> codes;
    QStringList formats;
    // Only `xf` elements inside `cellXfs` are counted. `cellStyleXfs` also holds `xf` elements,
    // and counting them would shift every index.
    bool inCellXfs = false;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"numFmt")
            codes.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(), r.attributes().value(QLatin1String("formatCode")).toString());
        else if (r.isStartElement() && r.name() == u"cellXfs")
            inCellXfs = true;
        else if (r.isEndElement() && r.name() == u"cellXfs")
            inCellXfs = false;
        else if (inCellXfs && r.isStartElement() && r.name() == u"xf")
            formats << codes.value(r.attributes().value(QLatin1String("numFmtId")).toInt());
    }
    return formats;
}

} // namespace

class TstXlsx : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cells_data();
    void cells();
    void sheetNamesAndHeader();

private:
    QTemporaryDir m_dir;
};

void TstXlsx::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // `QSKIP` in `initTestCase` skips every test of the class, since each one reads the archive
    // through unzip.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed");
}

void TstXlsx::cells_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");

    const QString turkish = QStringLiteral("İıŞşĞğÜüÖöÇç");
    QTest::newRow("turkish text") << QVariant(turkish) << QStringLiteral("inlineStr") << QVariant(turkish) << QString();
    // The writer must escape these characters, and `QXmlStreamReader` hands them back unescaped.
    // The stored text must therefore equal the input.
    QTest::newRow("markup characters") << QVariant(QStringLiteral("a<b & \"c\">")) << QStringLiteral("inlineStr")
                                       << QVariant(QStringLiteral("a<b & \"c\">")) << QString();
    // 40000 characters go in, and only `Writer::MaxTextLength` of them are expected back.
    QTest::newRow("over the cell limit is cut") << QVariant(QString(40000, u'ğ')) << QStringLiteral("inlineStr")
                                                << QVariant(QString(Writer::MaxTextLength, u'ğ')) << QString();
    // Numbers carry no type attribute and take the column's "#,##0.00" format set in `cells()`.
    QTest::newRow("negative fraction") << QVariant(-12.5) << QString() << QVariant(-12.5) << QStringLiteral("#,##0.00");
    QTest::newRow("money") << QVariant(1234567.89) << QString() << QVariant(1234567.89) << QStringLiteral("#,##0.00");
    // A `qlonglong` is stored as a plain number and compared as the double 1e15.
    QTest::newRow("large") << QVariant(qlonglong(1000000000000000LL)) << QString() << QVariant(1e15)
                           << QStringLiteral("#,##0.00");
    // 29 February 2024 is day 45351 counted from 1900: 45292 for 1 January, plus 31 for January,
    // plus 28 days. At 18:00 three quarters of the day have passed, giving 45351.75. Date cells
    // get their own date format instead of the column's number format.
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << QString() << QVariant(45351.0) << QStringLiteral("dd.mm.yyyy");
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(18, 0)))
                                   << QString() << QVariant(45351.75) << QStringLiteral("dd.mm.yyyy hh:mm:ss");
    // A boolean is written with type "b", and its value `true` is stored as "1".
    QTest::newRow("boolean") << QVariant(true) << QStringLiteral("b") << QVariant(QStringLiteral("1")) << QString();
    // An invalid value must produce no B3 element at all.
    QTest::newRow("empty") << QVariant() << QString() << QVariant() << QString();
}

void TstXlsx::cells()
{
    QFETCH(QVariant, written);
    QFETCH(QString, type);
    QFETCH(QVariant, value);
    QFETCH(QString, format);

    const QString path = m_dir.filePath(QStringLiteral("hücre.xlsx"));
    Table t;
    // With columns set, row 1 holds the header. The "ikinci" row therefore lands on row 3, with
    // the value under test in B3.
    t.columns = {{QStringLiteral("Ad"), {}}, {QStringLiteral("Tutar"), QStringLiteral("#,##0.00")}};
    // The first data row puts the integer 1 in column B, so that column is not empty apart from
    // the cell under test.
    t.rows = {{QStringLiteral("ilk"), 1}, {QStringLiteral("ikinci"), written}};
    QString error;
    QVERIFY2(exportTable(path, t, &error), qPrintable(error));

    const auto cells = sheetCells(unzip(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    QVERIFY(!cells.isEmpty());
    QCOMPARE(cells.value(QStringLiteral("A3")).value, QStringLiteral("ikinci"));
    // An empty row expects no B3 element and ends the row here.
    if (!value.isValid()) {
        QVERIFY(!cells.contains(QStringLiteral("B3")));
        return;
    }
    QVERIFY(cells.contains(QStringLiteral("B3")));
    const XmlCell c = cells.value(QStringLiteral("B3"));
    QCOMPARE(c.type, type);
    // Doubles are compared as numbers, so "1e15" and "1000000000000000" match. Every other value
    // is compared as text, for example "1" for a boolean.
    if (value.metaType().id() == QMetaType::Double)
        QCOMPARE(c.value.toDouble(), value.toDouble());
    else
        QCOMPARE(c.value, value.toString());
    const QStringList formats = styleFormats(unzip(path, QStringLiteral("xl/styles.xml")));
    // The bound check keeps `at()` from reading past the style list when the style index is out of
    // range.
    QVERIFY(c.style < formats.size());
    QCOMPARE(formats.at(c.style), format);
}

void TstXlsx::sheetNamesAndHeader()
{
    const QString path = m_dir.filePath(QStringLiteral("liste.xlsx"));
    // The sheet name "Stok/Liste: 2024" is expected back as "Stok_Liste_ 2024". The slash and the
    // colon each become an underscore, and the space stays.
    XlsxWriter w;
    // Characters a sheet name may not hold are replaced.
    QVERIFY2(w.begin(path, {{QStringLiteral("Ürün Adı"), {}}}, QStringLiteral("Stok/Liste: 2024")), qPrintable(w.errorString()));
    QVERIFY(w.addRow({QStringLiteral("Çay")}));
    QVERIFY2(w.finish(), qPrintable(w.errorString()));

    const QByteArray book = unzip(path, QStringLiteral("xl/workbook.xml"));
    // A raw byte search in workbook.xml. On failure the whole XML is printed.
    QVERIFY2(book.contains(QStringLiteral("name=\"Stok_Liste_ 2024\"").toUtf8()), book.constData());
    const auto cells = sheetCells(unzip(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // With `begin` given a column, its name becomes the header in A1, and the first added row
    // starts at A2.
    QCOMPARE(cells.value(QStringLiteral("A1")).value, QStringLiteral("Ürün Adı"));
    QCOMPARE(cells.value(QStringLiteral("A2")).value, QStringLiteral("Çay"));
}

QTEST_MAIN(TstXlsx)
#include "tst_xlsx.moc"
