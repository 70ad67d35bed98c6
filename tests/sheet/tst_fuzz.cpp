// Damaged workbooks: every file kept in tests/sheet/fuzz (inputs that once crashed or hung a
// reader) and a fresh batch of mutations of small .xls and .xlsx files must each either
// open or be refused with a Turkish reason, never crash or hang. Run under the sanitizer
// build. ROZUZA_FUZZ_ITERATIONS sets the batch (default 300); with ROZUZA_FUZZ_OUT set,
// each input is written there as current.bin before it is read, so the one that brings the
// process down can be kept as a fixture (with ROZUZA_FUZZ_DUMP set too, every input is kept
// as <n>.bin, to try on another reader).
#include "sheet/reader.h"
#include "sheet/writer.h"

#include <QRandomGenerator>
#include <QtTest>
#include <minizip/zip.h>

using namespace sheet;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads whatever opens, every cell, the way the import and the preview do.
void exercise(const QString& path)
{
    QString error;
    std::unique_ptr<Reader> r = openWorkbook(path, &error);
    if (!r) {
        QVERIFY2(error.startsWith(QStringLiteral("Dosya okunamadı: ")), qPrintable(error));
        return;
    }
    const int rows = qMin(r->rowCount(), 5000), columns = qMin(r->columnCount(), 300);
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < columns; ++c)
            r->text(row, c);
}

QByteArray zipOf(const QList<std::pair<QByteArray, QByteArray>>& parts, const QString& scratch)
{
    zipFile zip = zipOpen64(QFile::encodeName(scratch).constData(), APPEND_STATUS_CREATE);
    for (const auto& [name, bytes] : parts) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return readAll(scratch);
}

QByteArray mutate(QByteArray b, QRandomGenerator& rng)
{
    const int edits = 1 + int(rng.bounded(8));
    for (int i = 0; i < edits && !b.isEmpty(); ++i) {
        const qsizetype at = qsizetype(rng.bounded(quint32(b.size())));
        switch (rng.bounded(6)) {
        case 0: b[at] = char(rng.bounded(256)); break;
        case 1: b[at] = char(b[at] ^ (1 << rng.bounded(8))); break;
        case 2: b.truncate(at); break;
        case 3: b.insert(at, QByteArray(int(rng.bounded(64)), char(rng.bounded(256)))); break;
        case 4: b.remove(at, qsizetype(rng.bounded(64))); break;
        case 5: { // a plausible large number where a count or size may stand
            const quint32 v = rng.bounded(2) ? 0xFFFFFFFFu : rng.bounded(0x10000u);
            for (int k = 0; k < 4 && at + k < b.size(); ++k)
                b[at + k] = char((v >> (8 * k)) & 0xFF);
            break;
        }
        }
    }
    return b;
}

} // namespace

class TstFuzz : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void corpus_data();
    void corpus();
    void mutations();

private:
    QTemporaryDir m_dir;
};

void TstFuzz::corpus_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(ROZUZA_SOURCE_DIR "/tests/sheet/fuzz"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString& f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TstFuzz::corpus()
{
    QFETCH(QString, path);
    exercise(path);
}

void TstFuzz::mutations()
{
    // Seeds: the same small table in both formats, and the parts of the .xlsx one, which are
    // also mutated before they are zipped (a zip's check sums refuse most raw damage early).
    Table t;
    t.columns = {{QStringLiteral("Kod"), {}}, {QStringLiteral("Ad"), {}}, {QStringLiteral("Fiyat"), QStringLiteral("#,##0.00")},
                 {QStringLiteral("Tarih"), {}}};
    for (int i = 0; i < 40; ++i)
        t.rows << QVariantList{QStringLiteral("K%1").arg(i), QStringLiteral("Ürün Çeşit %1").arg(i), i * 1.25,
                               QDate(2024, 1, 1).addDays(i)};
    QVERIFY(exportTable(m_dir.filePath("seed.xls"), t));
    QVERIFY(exportTable(m_dir.filePath("seed.xlsx"), t));
    const QByteArray xls = readAll(m_dir.filePath("seed.xls")), xlsx = readAll(m_dir.filePath("seed.xlsx"));
    const QList<std::pair<QByteArray, QByteArray>> parts = {
        {"xl/workbook.xml", "<workbook><workbookPr/><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/styles.xml", "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"[h]:mm;dd.mm.yyyy\"/></numFmts>"
                          "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml", "<sst><si><t>Şeker</t></si><si><r><t>a</t></r><rPh><t>b</t></rPh></si></sst>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>1.5</v></c>"
                                     "<c r=\"C1\" s=\"2\"><v>45000</v></c><c t=\"b\"><v>1</v></c></row><row><c r=\"A2\" t=\"s\"><v>1</v></c>"
                                     "<c r=\"D2\" t=\"inlineStr\"><is><t>x</t></is></c><c r=\"E2\" t=\"d\"><v>2024-02-29T10:00:00</v></c></row>"
                                     "</sheetData></worksheet>"}};

    const int iterations = qEnvironmentVariableIntValue("ROZUZA_FUZZ_ITERATIONS") > 0
                               ? qEnvironmentVariableIntValue("ROZUZA_FUZZ_ITERATIONS")
                               : 300;
    const QString out = qEnvironmentVariable("ROZUZA_FUZZ_OUT");
    if (!out.isEmpty()) {
        QFile::remove(out + QStringLiteral("/seed.xls"));
        QFile::copy(m_dir.filePath("seed.xls"), out + QStringLiteral("/seed.xls"));
    }
    QRandomGenerator rng(quint32(qEnvironmentVariableIntValue("ROZUZA_FUZZ_SEED") + 20261213));
    const QString path = m_dir.filePath("mutant");
    for (int i = 0; i < iterations; ++i) {
        QByteArray input;
        switch (i % 3) {
        case 0: input = mutate(xls, rng); break;
        case 1: input = mutate(xlsx, rng); break;
        case 2: {
            QList<std::pair<QByteArray, QByteArray>> p = parts;
            auto& part = p[qsizetype(rng.bounded(quint32(p.size())))];
            part.second = mutate(part.second, rng);
            input = zipOf(p, m_dir.filePath("scratch.zip"));
            break;
        }
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(input);
        f.close();
        if (!out.isEmpty()) {
            QFile keep(out + (qEnvironmentVariableIsSet("ROZUZA_FUZZ_DUMP") ? QStringLiteral("/%1.bin").arg(i) : QStringLiteral("/current.bin")));
            if (keep.open(QIODevice::WriteOnly | QIODevice::Truncate))
                keep.write(input);
        }
        exercise(path);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("mutation %1").arg(i)));
    }
}

QTEST_GUILESS_MAIN(TstFuzz)
#include "tst_fuzz.moc"
