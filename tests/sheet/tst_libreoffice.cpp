// Workbooks made by another program: LibreOffice Calc (tests/fixtures/libreoffice, see
// make_fixtures.py there) saved the same product list as .xlsx, .xls and CSV. Read through
// the one interface the imports use, every cell comes back as the user typed it: numbers
// LibreOffice writes with its own "General" format stay numbers (not dates), percentages say
// so, formulas give their cached results (FreeXL returns them empty), dates stay dates, text
// numbers stay text, Turkish letters and quotes survive, the merged title and the empty rows
// read as they are, a hidden first sheet is passed over, and CSV files are told UTF-8 or
// Windows-1254 and ";" or "," from their content.
#include "sheet/csvreader.h"
#include "sheet/numfmt_p.h"
#include "sheet/reader.h"

#include <QtTest>

using namespace sheet;

namespace {

QString fixture(const QString& name)
{
    // The path is spliced together at compile time, so fixtures are read from the source tree, not
    // the build tree.
    return QStringLiteral(ROZUZA_SOURCE_DIR "/tests/fixtures/libreoffice/") + name;
}

} // namespace

class TstLibreOffice : public QObject {
    Q_OBJECT
private slots:
    void numberFormats_data();
    void numberFormats();
    void products_data();
    void products();
    void lines_data();
    void lines();
    void csv_data();
    void csv();
    void csvSplitting();
    void textFilesNeedTheirName();

private:
    // One directory for the whole test object, so each copy written into it gets a distinct name.
    QTemporaryDir tmp_;
};

void TstLibreOffice::numberFormats_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("kind");
    using numfmt::Kind;
    // The general format is recognised in any case and means a plain number.
    QTest::newRow("LibreOffice's General") << "General" << int(Kind::Plain);
    QTest::newRow("general, lower case") << "general" << int(Kind::Plain);
    QTest::newRow("scientific") << "0.00E+00" << int(Kind::Plain);
    QTest::newRow("scientific lower") << "##0.0e-0" << int(Kind::Plain);
    QTest::newRow("grouped money") << "#,##0.00" << int(Kind::Plain);
    QTest::newRow("currency text") << "#,##0.00 \"TL\"" << int(Kind::Plain);
    QTest::newRow("percent") << "0%" << int(Kind::Percent);
    QTest::newRow("percent with decimals") << "0.00%" << int(Kind::Percent);
    // A quoted percent sign is literal text, so it does not make a percentage.
    QTest::newRow("quoted percent sign") << "0\"%\"" << int(Kind::Plain);
    QTest::newRow("date") << "dd/mm/yyyy" << int(Kind::Date);
    // A bracketed locale prefix and a trailing ;@ text section still leave a date.
    QTest::newRow("Turkish date with locale") << "[$-41F]dd.mm.yyyy;@" << int(Kind::Date);
    QTest::newRow("era year") << "e" << int(Kind::Date);
    QTest::newRow("date and time") << "dd.mm.yyyy hh:mm" << int(Kind::DateTime);
    QTest::newRow("time") << "hh:mm:ss" << int(Kind::Time);
    QTest::newRow("elapsed hours") << "[h]:mm" << int(Kind::Time);
    QTest::newRow("colour and General") << "[Red]General" << int(Kind::Plain);
}

void TstLibreOffice::numberFormats()
{
    QFETCH(QString, code);
    QFETCH(int, kind);
    QCOMPARE(int(numfmt::custom(code)), kind);
}

void TstLibreOffice::products_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "urunler.xlsx";
    QTest::newRow("xls") << "urunler.xls";
    // The hidden-sheet files must give exactly the same results; the sheet name check shows the
    // hidden first sheet was passed over.
    QTest::newRow("xlsx behind a hidden sheet") << "gizli-ilk.xlsx";
    QTest::newRow("xls behind a hidden sheet") << "gizli-ilk.xls";
}

void TstLibreOffice::products()
{
    QFETCH(QString, file);
    QString error;
    std::unique_ptr<Reader> r = openWorkbook(fixture(file), &error);
    QVERIFY2(r, qPrintable(error));
    QCOMPARE(r->sheetName(), QStringLiteral("Ürünler"));
    QCOMPARE(r->rowCount(), 13);
    QCOMPARE(r->columnCount(), 8);

    // The title merged over A1:H1 is in its first cell only.
    QCOMPARE(r->value(0, 0), QVariant(QStringLiteral("ÜRÜN LİSTESİ (Tedarikçi: Öztürk Gıda A.Ş.)")));
    // The other cells of the merge read as invalid, not as empty strings.
    for (int c = 1; c < 8; ++c)
        QVERIFY(!r->value(0, c).isValid());
    QCOMPARE(r->value(1, 6), QVariant(QStringLiteral("Fiyat 1")));

    // Row 3: numbers in LibreOffice's "General" (format 164) are numbers, not 18.01.1900.
    QCOMPARE(r->value(2, 0), QVariant(QStringLiteral("U001")));
    QCOMPARE(r->value(2, 1), QVariant(QStringLiteral("Çay İnce Belli 1 kg")));
    // A 13-digit number stays a double, and text() shows it with no exponent or decimals.
    QCOMPARE(r->value(2, 2), QVariant(8690000000011.0));
    QCOMPARE(r->text(2, 2), QStringLiteral("8690000000011"));
    // The percentage comes back as its fraction with isPercent set; the plain 18 next to it has no
    // flag.
    QCOMPARE(r->value(2, 3), QVariant(0.2));
    QVERIFY(r->isPercent(2, 3));
    QVERIFY(!r->isPercent(2, 4));
    QCOMPARE(r->value(2, 4), QVariant(18.0));
    QCOMPARE(r->value(2, 5), QVariant(27.0)); // =E3*1.5, as cached
    QCOMPARE(r->value(2, 6), QVariant(QStringLiteral("1.250"))); // typed as text: stays text
    QCOMPARE(r->value(3, 2), QVariant(96385074.0));
    QCOMPARE(r->value(3, 5), QVariant(36.0)); // =ROUND(E4*1.2;2)
    QCOMPARE(r->value(3, 6), QVariant(QStringLiteral("1.250.000")));
    QVERIFY(!r->value(3, 7).isValid());

    // Row 5 is empty.
    for (int c = 0; c < 8; ++c)
        QVERIFY(!r->value(4, c).isValid());

    QCOMPARE(r->value(5, 0), QVariant(1001.0));
    QCOMPARE(r->value(5, 1), QVariant(QStringLiteral("ıspanak – İğdır")));
    // Stored as text, so the leading zero is kept and no number is produced.
    QCOMPARE(r->value(5, 2), QVariant(QStringLiteral("012345678905"))); // a text keeps its zero
    QCOMPARE(r->value(5, 3), QVariant(0.01));
    QCOMPARE(r->value(5, 4), QVariant(0.0125));
    QCOMPARE(r->value(5, 5), QVariant(0.025));
    // Double quotes and a semicolon inside a cell come back intact.
    QCOMPARE(r->value(6, 1), QVariant(QStringLiteral("Üzüm \"Sultani\" Çekirdeksiz; 500 g")));
    QCOMPARE(r->value(6, 4), QVariant(12.5));
    QCOMPARE(r->value(6, 5), QVariant(15.0));

    // Row 9: a date where a price belongs stays a date.
    QCOMPARE(r->value(8, 4), QVariant(QDate(2024, 5, 12)));
    QCOMPARE(r->value(9, 2), QVariant(1001.0));
    QCOMPARE(r->value(9, 3), QVariant(18.0));
    QVERIFY(!r->isPercent(9, 3));
    // Text that looks like a Turkish-formatted number stays text.
    QCOMPARE(r->value(9, 4), QVariant(QStringLiteral("1.250,75")));
    QCOMPARE(r->value(9, 5), QVariant(1800.0));
    QCOMPARE(r->value(9, 7), QVariant(QStringLiteral("Ç-4")));
    for (int c = 0; c < 8; ++c)
        QVERIFY(!r->value(10, c).isValid());
    QCOMPARE(r->value(11, 4), QVariant(2500.0)); // "#,##0.00"
    QCOMPARE(r->value(11, 7), QVariant(QStringLiteral("Ğ-5")));
    QCOMPARE(r->value(12, 5), QVariant(QStringLiteral("#DIV/0!"))); // =1/0: the error, as cached
}

void TstLibreOffice::lines_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "satirlar.xlsx";
    QTest::newRow("xls") << "satirlar.xls";
}

void TstLibreOffice::lines()
{
    QFETCH(QString, file);
    QString error;
    std::unique_ptr<Reader> r = openWorkbook(fixture(file), &error);
    QVERIFY2(r, qPrintable(error));
    QCOMPARE(r->value(1, 1), QVariant(5.0));  // not 05.01.1900
    QCOMPARE(r->value(1, 2), QVariant(30.0)); // not 30.01.1900
    QCOMPARE(r->value(2, 2), QVariant(60.0)); // formula
    // A number typed as text stays the string "1001".
    QCOMPARE(r->value(3, 0), QVariant(QStringLiteral("1001")));
    QCOMPARE(r->value(3, 1), QVariant(QStringLiteral("2,5")));
    QCOMPARE(r->value(3, 2), QVariant(0.0125));
    QCOMPARE(r->value(5, 1), QVariant(QDate(2024, 5, 12)));
}

void TstLibreOffice::csv_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("separator");
    QTest::newRow("UTF-8 ;") << "urunler-utf8.csv" << false << "UTF-8" << ";";
    // The same fixture as the row above, with a byte order mark added at run time in csv().
    QTest::newRow("UTF-8 ; with a byte order mark") << "urunler-utf8.csv" << true << "UTF-8" << ";";
    QTest::newRow("Windows-1254 ,") << "urunler-1254.csv" << false << "Windows-1254" << ",";
}

void TstLibreOffice::csv()
{
    QFETCH(QString, file);
    QFETCH(bool, bom);
    QFETCH(QString, encoding);
    QFETCH(QString, separator);
    QString path = fixture(file);
    if (bom) {
        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        path = tmp_.filePath(QStringLiteral("bom-") + file);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Prepends the three-byte UTF-8 byte order mark to the fixture's content.
        out.write("\xEF\xBB\xBF" + in.readAll());
    }
    // A .csv name with text content is detected as CSV.
    QCOMPARE(detectFormat(path), Format::Csv);
    QString error;
    std::unique_ptr<Reader> r = openWorkbook(path, &error);
    QVERIFY2(r, qPrintable(error));
    // Encoding and separator are only on CsvReader, so the generic reader is cast down.
    auto* csv = dynamic_cast<CsvReader*>(r.get());
    QVERIFY(csv);
    QCOMPARE(csv->encoding(), encoding);
    QCOMPARE(csv->separator(), separator.at(0));
    // A CSV file has no sheet name.
    QCOMPARE(r->sheetName(), QString());
    QCOMPARE(r->rowCount(), 13);
    QCOMPARE(r->columnCount(), 8);
    QCOMPARE(r->value(0, 0), QVariant(QStringLiteral("ÜRÜN LİSTESİ (Tedarikçi: Öztürk Gıda A.Ş.)")));
    QVERIFY(!r->value(0, 1).isValid());
    QCOMPARE(r->value(2, 1), QVariant(QStringLiteral("Çay İnce Belli 1 kg")));
    // CSV cells stay the text that was saved: unlike the workbook reads, the number, the
    // percentage and the date below are strings.
    QCOMPARE(r->value(2, 2), QVariant(QStringLiteral("8690000000011")));
    QCOMPARE(r->value(2, 3), QVariant(QStringLiteral("20%")));
    QCOMPARE(r->value(2, 6), QVariant(QStringLiteral("1.250")));
    QVERIFY(!r->value(4, 0).isValid());
    QCOMPARE(r->value(5, 1), QVariant(QStringLiteral("ıspanak – İğdır")));
    QCOMPARE(r->value(5, 2), QVariant(QStringLiteral("012345678905")));
    QCOMPARE(r->value(5, 4), QVariant(QStringLiteral("0,0125")));
    QCOMPARE(r->value(5, 6), QVariant(QStringLiteral("12,50"))); // quoted where "," separates
    QCOMPARE(r->value(6, 1), QVariant(QStringLiteral("Üzüm \"Sultani\" Çekirdeksiz; 500 g")));
    QCOMPARE(r->value(8, 4), QVariant(QStringLiteral("12.05.2024")));
    QCOMPARE(r->value(9, 4), QVariant(QStringLiteral("1.250,75")));
    QCOMPARE(r->value(9, 7), QVariant(QStringLiteral("Ç-4")));
    QCOMPARE(r->value(11, 4), QVariant(QStringLiteral("2.500,00")));
    QCOMPARE(r->value(11, 7), QVariant(QStringLiteral("Ğ-5")));
    QCOMPARE(r->value(12, 5), QVariant(QStringLiteral("#DIV/0!")));
}

void TstLibreOffice::csvSplitting()
{
    // Splitting keeps quoted separators, turns doubled quotes into one, ends rows at CRLF or a
    // lone CR, keeps a newline inside quotes and yields an empty field between two separators.
    QCOMPARE(CsvReader::split(u"a;\"b;c\";\"d \"\"e\"\"\"\r\n\"x\ny\";;z\rson", u';'),
             (QList<QStringList>{{"a", "b;c", "d \"e\""}, {"x\ny", "", "z"}, {"son"}}));
    // The semicolon wins although a comma appears in the data.
    QCOMPARE(CsvReader::guessSeparator(u"Kod;Ad;Fiyat\nK1;Çay;12,50\n"), QChar(u';'));
    // The comma inside quotes is not counted against the comma separator.
    QCOMPARE(CsvReader::guessSeparator(u"Kod,Ad,Fiyat\nK1,Çay,\"12,50\"\n"), QChar(u','));
    // The tab wins over the single comma inside a value.
    QCOMPARE(CsvReader::guessSeparator(u"Kod\tAd\nK1\tÇay, ince\n"), QChar(u'\t'));
    QString encoding;
    // These bytes are not valid UTF-8, so decoding falls back to Windows-1254 and reports that
    // through the pointer.
    QCOMPARE(CsvReader::decode(QByteArray("\xDE" "eker \xDD" "nce \xFD\xF0"), &encoding), QStringLiteral("Şeker İnce ığ"));
    QCOMPARE(encoding, QStringLiteral("Windows-1254"));
    // Valid UTF-8 is decoded as such, and the same variable now reports UTF-8.
    QCOMPARE(CsvReader::decode(QStringLiteral("Şeker").toUtf8(), &encoding), QStringLiteral("Şeker"));
    QCOMPARE(encoding, QStringLiteral("UTF-8"));
}

void TstLibreOffice::textFilesNeedTheirName()
{
    // The same text under an Excel name is refused, not read as rows.
    const QString named = tmp_.filePath(QStringLiteral("liste.xls"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("urunler-utf8.csv")), named));
    // Detection goes by content, so text under an .xls name is Unknown, and the error points to
    // .csv.
    QCOMPARE(detectFormat(named), Format::Unknown);
    QString error;
    QVERIFY(!openWorkbook(named, &error));
    QVERIFY2(error.contains(QStringLiteral(".csv")), qPrintable(error));
    // A workbook under a .csv name is read as the workbook it is.
    const QString wrongName = tmp_.filePath(QStringLiteral("aslinda.csv"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("urunler.xlsx")), wrongName));
    // By the same content check, a workbook under a .csv name is detected as Xlsx.
    QCOMPARE(detectFormat(wrongName), Format::Xlsx);
}

QTEST_GUILESS_MAIN(TstLibreOffice)
#include "tst_libreoffice.moc"
