// Reading the first worksheet of either format through one interface, chosen by content:
// the same table written by our .xls and .xlsx writers reads back the same; hand-made
// .xlsx parts that our writer never produces (shared strings, rich text, booleans, formula
// results, custom date formats, the 1904 system) read right; and files that are no readable
// workbook get a Turkish reason, never a crash.
#include "sheet/reader.h"
#include "sheet/writer.h"
#include "sheet/xlsxreader.h"

#include <QtTest>
#include <minizip/zip.h>

using namespace sheet;

namespace {

// A zip with the given parts; a part whose name starts with '!' is stored encrypted, with
// '=' uncompressed.
void writeZip(const QString& path, const QList<std::pair<QString, QByteArray>>& parts)
{
    // Opens a new archive, replacing any file at the path. A failed QVERIFY or QCOMPARE here
    // returns from this helper only, but QTest has already marked the calling test as failed.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    QVERIFY(zip);
    for (const auto& [tagged, bytes] : parts) {
        const bool secret = tagged.startsWith(u'!');
        const bool stored = tagged.startsWith(u'=');
        // Only the first character is checked, so a name carries at most one tag, and that
        // character is dropped from the stored name.
        const QByteArray name = (secret || stored ? tagged.mid(1) : tagged).toUtf8();
        // The zero-initialised entry info gives each part no timestamp and no attributes.
        zip_fileinfo info{};
        // The CRC is taken before writing because minizip needs it up front for an encrypted
        // entry, where it goes into the encryption header. Method 0 keeps the bytes as they are in
        // the archive, and raw is 0 so minizip still writes the zlib framing it expects.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
        QCOMPARE(zipOpenNewFileInZip3_64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                                         stored ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                         secret ? "parola" : nullptr, crc, 0),
                 ZIP_OK);
        // Minizip allows one open entry at a time, so each part is written and closed before the
        // next is opened.
        QCOMPARE(zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
        QCOMPARE(zipCloseFileInZip(zip), ZIP_OK);
    }
    // The central directory is written only on close; without it no reader can list the parts.
    QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
}

// The %1 inside workbookPr is filled with nothing or with a date1904 attribute. "Veri" comes first
// in sheets but has the higher sheetId and rId3, so only a reader that takes the first sheet in
// document order, through its relationship, lands on veri.xml rather than sheet1.xml.
const QByteArray kWorkbook =
    "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr%1/>"
    "<sheets><sheet name=\"Veri\" sheetId=\"7\" r:id=\"rId3\"/><sheet name=\"Diger\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// One target is relative to xl/ and the other is an absolute package path, so both ways of
// resolving a relationship target are exercised.
const QByteArray kRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" Type=\"ws\"/>"
    "<Relationship Id=\"rId3\" Target=\"/xl/worksheets/veri.xml\" Type=\"ws\"/></Relationships>";
// A cell's s attribute indexes cellXfs: 0 is General, 1 is custom 164 (a date), 2 is custom 165 (a
// number with quoted text), 3 is built-in 22 (date and time) and 4 is built-in 20 (time). The date
// format in cellStyleXfs must not be what s=0 resolves to.
const QByteArray kStyles =
    "<styleSheet><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"&quot;Tarih&quot; 0.00\"/></numFmts>"
    "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"22\"/><xf numFmtId=\"20\"/></cellXfs></styleSheet>";
// Entry 1 is rich text: its runs join to "Kalın ve ince", keeping the space preserved in the first
// run, and the phonetic rPh text is left out. Entry 2 is an empty string.
const QByteArray kShared =
    "<sst><si><t>ŞEKER İçecek</t></si><si><r><t>Kalın </t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">ve ince</t></r>"
    "<rPh><t>okunuş</t></rPh></si><si><t/></si></sst>";
// Row 2 and cell B1 are absent on purpose. A3 is serial 45657, which is 2024-12-31 in the 1900
// system, and C3 adds half a day. D3 is 0.75 days, which is 18:00. AB is column 28, so the sheet
// is 28 columns wide.
const QByteArray kSheet =
    "<worksheet><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"b\"><v>1</v></c></row>"
    "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>45657</v></c><c r=\"B3\" s=\"2\"><v>12.5</v></c><c r=\"C3\" s=\"3\"><v>45657.5</v></c>"
    "<c r=\"D3\" s=\"4\"><v>0.75</v></c><c r=\"E3\" t=\"str\"><f>A1&amp;\"x\"</f><v>ŞEKERx</v></c>"
    "<c r=\"F3\" t=\"inlineStr\"><is><t>satır içi</t></is></c><c r=\"G3\" t=\"e\"><v>#DIV/0!</v></c>"
    "<c r=\"H3\" t=\"s\"><v>2</v></c><c r=\"AB3\"><v>8690000000001</v></c></row>"
    "</sheetData></worksheet>";

} // namespace

// All slots share one temporary directory. Each test, and each data row of unreadable, writes
// under its own file name.
class TstWorkbook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void bothFormatsReadAlike();
    void handMadeXlsx();
    void date1904();
    void unreadable_data();
    void unreadable();

private:
    // Files live in m_dir, which QTemporaryDir removes with its contents when the test object goes
    // away.
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TstWorkbook::bothFormatsReadAlike()
{
    // Each column is a name and a format; every format here is left empty.
    Table t;
    t.columns = {{QStringLiteral("Kod"), {}}, {QStringLiteral("Ad"), {}}, {QStringLiteral("Fiyat"), {}},
                 {QStringLiteral("Tarih"), {}}, {QStringLiteral("Var"), {}}, {QStringLiteral("Barkod"), {}}};
    // The rows cover a string with Turkish letters, a double, a date, a bool and a 13-digit
    // number. An empty row and an empty QString check that emptiness survives. A date-time past
    // 2100-02-28 and the text "0042", which must keep its leading zeros, are also included.
    t.rows << QVariantList{QStringLiteral("A-1"), QStringLiteral("Çay İnce Belli ğüşıöç"), 12.5, QDate(2024, 12, 31), true,
                           8690000000001.0}
           << QVariantList{} // an empty row
           << QVariantList{QStringLiteral("A-2"), QString(), 0.1, QDateTime(QDate(2100, 3, 1), QTime(13, 45, 10)), false,
                           QStringLiteral("0042")};
    QString error;
    // The same error string is reused for every call; it is only read when a call fails.
    QVERIFY2(exportTable(file("tablo.xls"), t, &error), qPrintable(error));
    QVERIFY2(exportTable(file("tablo.xlsx"), t, &error), qPrintable(error));
    // Named the other way round: the content decides.
    QVERIFY(QFile::copy(file("tablo.xlsx"), file("aslinda-xlsx.xls")));
    QVERIFY(QFile::copy(file("tablo.xls"), file("aslinda-xls.xlsx")));
    QCOMPARE(detectFormat(file("aslinda-xlsx.xls")), Format::Xlsx);
    QCOMPARE(detectFormat(file("aslinda-xls.xlsx")), Format::Xls);

    // The Turkish locale uses a decimal comma, which is what makes 12.5 read as "12,5".
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    std::unique_ptr<Reader> a = openWorkbook(file("aslinda-xls.xlsx"), &error);
    QVERIFY2(a, qPrintable(error));
    std::unique_ptr<Reader> b = openWorkbook(file("aslinda-xlsx.xls"), &error);
    QVERIFY2(b, qPrintable(error));
    // Four rows: the header plus the three data rows, the empty one included.
    QCOMPARE(a->rowCount(), 4);
    QCOMPARE(b->rowCount(), 4);
    QCOMPARE(b->columnCount(), 6);
    // Each cell is compared between the two readers, both as a value and as locale text.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(b->value(r, c), a->value(r, c));
            QCOMPARE(b->text(r, c, tr), a->text(r, c, tr));
        }
    // Row 0 is the header, so row 1 is the first data row. This call uses the text overload
    // without a locale.
    QCOMPARE(b->text(1, 1), QStringLiteral("Çay İnce Belli ğüşıöç"));
    QCOMPARE(b->text(1, 2, tr), QStringLiteral("12,5"));
    QCOMPARE(b->value(1, 3), QVariant(QDate(2024, 12, 31)));
    // The bool true reads back as a number whose text is "1".
    QCOMPARE(b->text(1, 4), QStringLiteral("1"));
    // The 13-digit barcode must print in full, not in exponent form.
    QCOMPARE(b->text(1, 5), QStringLiteral("8690000000001"));
    QVERIFY(b->text(2, 0).isEmpty());
    // A date-time with seconds must survive both formats exactly.
    QCOMPARE(b->value(3, 3), QVariant(QDateTime(QDate(2100, 3, 1), QTime(13, 45, 10))));
    QCOMPARE(b->text(3, 5), QStringLiteral("0042"));
}

void TstWorkbook::handMadeXlsx()
{
    const QString path = file("elle.xlsx");
    // sheet1.xml holds a single 99. Reading it would show that the reader took the wrong sheet.
    writeZip(path, {{"[Content_Types].xml", "<Types/>"},
                    {"xl/workbook.xml", QByteArray(kWorkbook).replace("%1", "")},
                    {"xl/_rels/workbook.xml.rels", kRels},
                    {"xl/styles.xml", kStyles},
                    {"xl/sharedStrings.xml", kShared},
                    {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c><v>99</v></c></row></sheetData></worksheet>"},
                    {"xl/worksheets/veri.xml", kSheet}});
    QString error;
    std::unique_ptr<Reader> r = openWorkbook(path, &error);
    QVERIFY2(r, qPrintable(error));
    // Rows r=1 and r=3 give three rows; the absent row 2 still counts.
    QCOMPARE(r->rowCount(), 3);
    // AB is the 28th column (26 letters, then AA=27, AB=28), which gives 28 columns.
    QCOMPARE(r->columnCount(), 28);
    QCOMPARE(r->value(0, 0), QVariant(QStringLiteral("ŞEKER İçecek")));
    QCOMPARE(r->value(0, 2), QVariant(QStringLiteral("Kalın ve ince")));
    // A boolean cell reads as the double 1.0, not as a bool.
    QCOMPARE(r->value(0, 3), QVariant(1.0));
    QVERIFY(!r->value(1, 0).isValid());
    QCOMPARE(r->value(2, 0), QVariant(QDate(2024, 12, 31)));
    QCOMPARE(r->value(2, 1), QVariant(12.5)); // a quoted "Tarih" in the format is no date
    // 45657.5 with format 22 gives 2024-12-31 at 12:00.
    QCOMPARE(r->value(2, 2), QVariant(QDateTime(QDate(2024, 12, 31), QTime(12, 0))));
    // With time format 20, 0.75 of a day is 18 hours, so the value is a QTime with no date.
    QCOMPARE(r->value(2, 3), QVariant(QTime(18, 0)));
    // A formula cell yields its cached result, not the formula text.
    QCOMPARE(r->value(2, 4), QVariant(QStringLiteral("ŞEKERx")));
    QCOMPARE(r->value(2, 5), QVariant(QStringLiteral("satır içi")));
    QCOMPARE(r->value(2, 6), QVariant(QStringLiteral("#DIV/0!")));
    QVERIFY(!r->value(2, 7).isValid()); // an empty shared string is an empty cell
    // Zero-based column 27 is AB.
    QCOMPARE(r->text(2, 27), QStringLiteral("8690000000001"));
}

void TstWorkbook::date1904()
{
    const QString path = file("1904.xlsx");
    // This workbook has no content types part and no shared strings, so the reader must do without
    // both.
    writeZip(path, {{"xl/workbook.xml", QByteArray(kWorkbook).replace("%1", " date1904=\"1\"")},
                    {"xl/_rels/workbook.xml.rels", kRels},
                    {"xl/styles.xml", kStyles},
                    {"xl/worksheets/veri.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c>"
                                               "<c r=\"B1\" s=\"1\"><v>44196</v></c></row></sheetData></worksheet>"}});
    QString error;
    std::unique_ptr<Reader> r = openWorkbook(path, &error);
    QVERIFY2(r, qPrintable(error));
    // In the 1904 system, serial 0 is 1904-01-01. 44196 + 1462 = 45658, which in the 1900 system
    // is 2025-01-01.
    QCOMPARE(r->value(0, 0), QVariant(QDate(1904, 1, 1)));
    QCOMPARE(r->value(0, 1), QVariant(QDate(2025, 1, 1)));
}

void TstWorkbook::unreadable_data()
{
    // reason is a substring looked for anywhere in the message; the common prefix is checked
    // separately.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // No branch in unreadable writes anything for "missing", so the path does not exist.
    QTest::newRow("missing") << "missing" << "Dosya bulunamadı.";
    QTest::newRow("empty") << "empty" << "bir Excel çalışma kitabı (.xls ya da .xlsx) değil";
    QTest::newRow("text") << "text" << "bir Excel çalışma kitabı (.xls ya da .xlsx) değil";
    QTest::newRow("pdf named xlsx") << "pdf" << "bir Excel çalışma kitabı (.xls ya da .xlsx) değil";
    QTest::newRow("zip of something else") << "zip" << "Dosya bir Excel çalışma kitabı değil.";
    QTest::newRow("truncated xlsx") << "cut-xlsx" << "Dosya bir Excel çalışma kitabı değil ya da bozuk.";
    QTest::newRow("truncated xls") << "cut-xls" << "Excel 97-2003";
    QTest::newRow("broken sheet xml") << "bad-xml" << "Dosya bozuk ya da eksik";
    QTest::newRow("shared string out of range") << "bad-sst" << "Dosya bozuk ya da eksik";
    QTest::newRow("cell outside the sheet") << "bad-ref" << "Dosya bozuk ya da eksik";
    QTest::newRow("encrypted zip part") << "zip-password" << "parola korumalı";
    QTest::newRow("encrypted office file") << "ole-password" << "parola korumalı";
    QTest::newRow("altered data") << "crc" << "Dosya bozuk ya da eksik";
}

void TstWorkbook::unreadable()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // Every case uses the .xlsx extension, the xls and pdf ones included, so only the content can
    // tell the reader what it has.
    const QString path = file(kind + QStringLiteral(".xlsx"));
    // A QVERIFY inside a lambda returns from the lambda only; the failure is still recorded for
    // the test.
    auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // There is no styles part here. The shared strings hold three entries, indexes 0 to 2, so
    // index 7 in bad-sst is out of range.
    auto sheetWith = [&](const QByteArray& sheetXml) {
        writeZip(path, {{"xl/workbook.xml", QByteArray(kWorkbook).replace("%1", "")}, {"xl/_rels/workbook.xml.rels", kRels},
                        {"xl/sharedStrings.xml", kShared}, {"xl/worksheets/veri.xml", sheetXml}});
    };
    // 3000 rows make the written file big enough that cutting it in half lands well inside the
    // data. The table is built for every row but used only by the truncation cases.
    Table t;
    t.columns = {{QStringLiteral("Ad"), {}}};
    for (int i = 0; i < 3000; ++i)
        t.rows << QVariantList{QStringLiteral("Ürün %1").arg(i)};
    if (kind == u"empty")
        write({});
    else if (kind == u"text")
        write("Kod;Ad\n1;Çay\n");
    else if (kind == u"pdf")
        write("%PDF-1.4\n%âãÏÓ\n");
    else if (kind == u"zip")
        writeZip(path, {{"word/document.xml", "<w:document/>"}});
    else if (kind == u"cut-xlsx" || kind == u"cut-xls") {
        // The whole file is written under its own name, and only its first half is copied to path.
        const QString whole = file(kind + (kind == u"cut-xls" ? QStringLiteral("-tam.xls") : QStringLiteral("-tam.xlsx")));
        QVERIFY(exportTable(whole, t));
        QFile f(whole);
        QVERIFY(f.open(QIODevice::ReadOnly));
        write(f.readAll().left(f.size() / 2));
    } else if (kind == u"bad-xml")
        sheetWith("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row></sheetData>");
    else if (kind == u"bad-sst")
        sheetWith("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row></sheetData></worksheet>");
    else if (kind == u"bad-ref")
        sheetWith("<worksheet><sheetData><row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row></sheetData></worksheet>");
    else if (kind == u"zip-password")
        writeZip(path, {{"xl/workbook.xml", QByteArray(kWorkbook).replace("%1", "")}, {"!xl/worksheets/sheet1.xml", kSheet}});
    else if (kind == u"ole-password") {
        // These eight bytes are the compound file signature. The zeros pad the file before the
        // stream name.
        QByteArray b = QByteArray::fromHex("D0CF11E0A1B11AE1");
        b.append(QByteArray(500, '\0'));
        // The explicit length of 32 (16 UTF-16LE characters) is needed because the literal holds
        // embedded NULs. EncryptedPackage is the stream name that encrypted Office files carry.
        b.append(QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32));
        write(b);
    } else if (kind == u"crc") {
        // The '=' tag stores the sheet uncompressed, so its ASCII text appears byte for byte in
        // the archive. The CRC was taken from these same bytes before the change below.
        writeZip(path, {{"xl/workbook.xml", QByteArray(kWorkbook).replace("%1", "")}, {"xl/_rels/workbook.xml.rels", kRels},
                        {"=xl/worksheets/veri.xml", QByteArray(kSheet).replace("satır içi", "SATIR ICI")}});
        // Change one stored byte of the sheet: the zip's check sum no longer matches.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray all = f.readAll();
        // Because the part is stored, the first match is inside its data.
        const qsizetype at = all.indexOf("SATIR ICI");
        QVERIFY(at > 0);
        // Replacing a byte in place keeps the file length and every offset, so only the CRC check
        // can catch the change.
        all[at] = 'X';
        // The same number of bytes overwrites the file from its start.
        f.seek(0);
        f.write(all);
    }

    QString error;
    std::unique_ptr<Reader> r = openWorkbook(path, &error);
    QVERIFY(!r);
    // Every failure message starts with the same prefix, followed by the reason.
    QVERIFY2(error.startsWith(QStringLiteral("Dosya okunamadı: ")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

QTEST_GUILESS_MAIN(TstWorkbook)
#include "tst_workbook.moc"
