// What both writers promise: the format follows the file name, and a write that does
// not complete leaves the target as it was, with a Turkish message saying why.
#include "sheet/writer.h"
#include "sheet/xls.h"
#include "sheet/xlsreader.h"
#include "sheet/xlsx.h"

#include <QtTest>

using namespace sheet;

namespace {

// Two columns, the second with a number format, and two rows whose Turkish letters let a read-back
// in the xls case show that non-ASCII text survives.
Table smallTable()
{
    Table t;
    t.columns = {{QStringLiteral("Kod"), {}}, {QStringLiteral("Fiyat"), QStringLiteral("#,##0.00")}};
    t.rows = {{QStringLiteral("Ş-1"), 10.5}, {QStringLiteral("Ç-2"), 20}};
    return t;
}

// Hidden entries are included and names sorted, so a leftover temporary file, hidden or not, makes
// a before/after comparison fail.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TstExport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void formatFollowsExtension_data();
    void formatFollowsExtension();
    void unwritableTargetFails_data();
    void unwritableTargetFails();
    void unfinishedWriteLeavesTargetAlone_data();
    void unfinishedWriteLeavesTargetAlone();
    void xlsRefusesMoreThan256Columns_data();
    void xlsRefusesMoreThan256Columns();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before every test row, so each row starts in a fresh, empty directory and the emptiness
// checks below hold.
void TstExport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstExport::formatFollowsExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format"); // "xls", "xlsx" or "" when refused

    QTest::newRow("xls") << QStringLiteral("liste.xls") << QStringLiteral("xls");
    // The extension is matched regardless of case, here with a dotted capital İ in the name.
    QTest::newRow("upper-case XLS") << QStringLiteral("LİSTE.XLS") << QStringLiteral("xls");
    QTest::newRow("xlsx") << QStringLiteral("liste.xlsx") << QStringLiteral("xlsx");
    // Refused for export even though reading handles CSV.
    QTest::newRow("csv") << QStringLiteral("liste.csv") << QString();
    QTest::newRow("no extension") << QStringLiteral("liste") << QString();
}

void TstExport::formatFollowsExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, format);

    const QString path = m_dir->filePath(name);
    QString error;
    const bool ok = exportTable(path, smallTable(), &error);
    if (format.isEmpty()) {
        QVERIFY(!ok);
        QVERIFY2(error.startsWith(QStringLiteral("Desteklenmeyen dosya türü: ") + QDir::toNativeSeparators(path)),
                 qPrintable(error));
        // A refused name must not leave even an empty file behind.
        QVERIFY(entries(m_dir->path()).isEmpty());
        return;
    }
    QVERIFY2(ok, qPrintable(error));
    // Exactly the target, with no temporary file left beside it.
    QCOMPARE(entries(m_dir->path()), QStringList{name});

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray magic = f.read(8);
    if (format == u"xls") {
        QCOMPARE(magic, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
        XlsReader r;
        // Row 0 holds the column headings, so row 1, column 0 is the first data cell.
        QVERIFY2(r.open(path), qPrintable(r.errorString()));
        QCOMPARE(r.value(1, 0), QVariant(QStringLiteral("Ş-1")));
    } else {
        // An .xlsx is a ZIP package, recognised by its first four bytes.
        QCOMPARE(magic.left(4), QByteArray("PK\x03\x04", 4));
    }
}

void TstExport::unwritableTargetFails_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("suffix");
    // Two suffixes times five situations give ten rows.
    for (const QString& suffix : {QStringLiteral(".xls"), QStringLiteral(".xlsx")}) {
        for (const QString& situation : {QStringLiteral("parent is a file"), QStringLiteral("folder missing"),
                                        QStringLiteral("read-only folder"), QStringLiteral("target is a folder"),
                                        QStringLiteral("system folder")}) {
            QTest::addRow("%s, %s", qPrintable(situation), qPrintable(suffix)) << situation << suffix;
        }
    }
}

void TstExport::unwritableTargetFails()
{
    QFETCH(QString, situation);
    QFETCH(QString, suffix);

    const QString root = m_dir->path();
    // Folder and file names with Turkish letters also test how paths are encoded.
    QString folder = root + QStringLiteral("/klasör");
    QString path = folder + QStringLiteral("/çıktı") + suffix;
    QString reason;
    if (situation == u"parent is a file") {
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        reason = QDir::toNativeSeparators(folder) + QStringLiteral(" bir klasör değil.");
    } else if (situation == u"folder missing") {
        reason = QStringLiteral("Klasör bulunamadı: ") + QDir::toNativeSeparators(folder);
    } else if (situation == u"read-only folder") {
        QVERIFY(QDir(root).mkdir(QStringLiteral("klasör")));
        // Read and execute only; the probe below detects a user who can write anyway, and write
        // permission is restored before skipping so the temporary directory can be deleted.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        QFile probe(folder + QStringLiteral("/deneme"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user writes into read-only folders (root)");
        }
        reason = QStringLiteral("Klasöre yazma izni yok: ") + QDir::toNativeSeparators(folder);
    } else if (situation == u"target is a folder") {
        // The target path itself is made a directory; the expected reason carries no path.
        QVERIFY(QDir(root).mkpath(QStringLiteral("klasör/çıktı") + suffix));
        reason = QStringLiteral("Bu adda bir klasör var.");
    } else {
        // A folder that takes no new files whoever asks.
        folder = QStringLiteral("/proc");
        // No reason is set here, so only the common head and a non-empty tail are checked.
        path = folder + QStringLiteral("/rozuza-çıktı") + suffix;
    }
    const QStringList before = entries(folder);

    Table big = smallTable();
    for (int i = 0; i < 1000; ++i)
        big.rows << QVariantList{QStringLiteral("Ürün %1").arg(i), i};
    QString error;
    QVERIFY(!exportTable(path, big, &error));

    // Every failure message starts with this line and CRLF, followed by the specific reason.
    const QString head = QStringLiteral("Dosya yazılamadı: %1\r\n").arg(QDir::toNativeSeparators(path));
    QVERIFY2(error.startsWith(head), qPrintable(error));
    QVERIFY2(error.size() > head.size(), qPrintable(error));
    if (!reason.isEmpty())
        QCOMPARE(error.mid(head.size()), reason);
    // /proc lists the running processes, which come and go while the test runs.
    if (situation != u"system folder")
        QCOMPARE(entries(folder), before);
    // In the folder case the path exists, as the folder created above.
    if (situation != u"target is a folder")
        QVERIFY(!QFileInfo::exists(path));

    // Gives the read-only folder its write permission back so the temporary directory can be
    // removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TstExport::unfinishedWriteLeavesTargetAlone_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("cancelled"); // false: the writer is simply destroyed

    for (const QString& suffix : {QStringLiteral(".xls"), QStringLiteral(".xlsx")}) {
        // Two suffixes times four combinations give eight rows.
        QTest::addRow("new%s, cancelled", qPrintable(suffix)) << suffix << false << true;
        QTest::addRow("new%s, dropped", qPrintable(suffix)) << suffix << false << false;
        QTest::addRow("existing%s, cancelled", qPrintable(suffix)) << suffix << true << true;
        QTest::addRow("existing%s, dropped", qPrintable(suffix)) << suffix << true << false;
    }
}

void TstExport::unfinishedWriteLeavesTargetAlone()
{
    QFETCH(QString, suffix);
    QFETCH(bool, existing);
    QFETCH(bool, cancelled);

    const QString path = m_dir->filePath(QStringLiteral("rapor") + suffix);
    const QByteArray old("önceki içerik");
    if (existing) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // Taken after the old file is written, so it must survive the failed write unchanged.
    const QStringList before = entries(m_dir->path());
    {
        QString error;
        auto w = Writer::forPath(path, &error);
        QVERIFY2(w, qPrintable(error));
        QVERIFY2(w->begin(path, smallTable().columns), qPrintable(w->errorString()));
        for (int i = 0; i < 5000; ++i)
            QVERIFY(w->addRow({QStringLiteral("Ürün %1").arg(i), i * 0.5}));
        if (cancelled) {
            // After cancel, finish must report failure instead of producing the file.
            w->cancel();
            QVERIFY(!w->finish());
        }
    }
    // No temporary files remain, and a new target never appears.
    QCOMPARE(entries(m_dir->path()), before);
    if (existing) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
    }
}

void TstExport::xlsRefusesMoreThan256Columns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("cells");
    QTest::addColumn<bool>("accepted");

    // Exactly 256 columns are accepted; row 1, column 255 reads back the value 255.
    QTest::newRow("256 columns") << 256 << 256 << true;
    // cells is 0, so addRow is skipped and the refusal must come from begin.
    QTest::newRow("257 columns") << 257 << 0 << false;
    // begin accepts two columns; the 257-cell row must be refused by addRow.
    QTest::newRow("row wider than 256") << 2 << 257 << false;
}

void TstExport::xlsRefusesMoreThan256Columns()
{
    QFETCH(int, columns);
    QFETCH(int, cells);
    QFETCH(bool, accepted);

    const QString path = m_dir->filePath(QStringLiteral("geniş.xls"));
    QList<Column> cols;
    for (int c = 0; c < columns; ++c)
        cols << Column{QStringLiteral("S%1").arg(c), {}};
    QVariantList row;
    for (int c = 0; c < cells; ++c)
        row << c;

    XlsWriter w;
    // Short-circuit: each step runs only if the one before it succeeded.
    const bool ok = w.begin(path, cols) && (cells == 0 || w.addRow(row)) && w.finish();
    QCOMPARE(ok, accepted);
    if (accepted) {
        XlsReader r;
        QVERIFY2(r.open(path), qPrintable(r.errorString()));
        QCOMPARE(r.columnCount(), 256);
        QCOMPARE(r.value(1, 255), QVariant(255.0));
        return;
    }
    QVERIFY2(w.errorString().startsWith(QStringLiteral("Dosya yazılamadı: ") + QDir::toNativeSeparators(path)),
             qPrintable(w.errorString()));
    // The message carries the limit after the common head, and nothing is left on disk.
    QVERIFY2(w.errorString().contains(QStringLiteral("en çok 256 sütun")), qPrintable(w.errorString()));
    QVERIFY(entries(m_dir->path()).isEmpty());
}

QTEST_MAIN(TstExport)
#include "tst_export.moc"
