// "Excel'e Aktar >>": what a grid shows goes to .xls (read back with FreeXL) and .xlsx (unzipped),
// through a save dialog that tests answer.
#include "sheet/xlsreader.h"
#include "ui/datagrid.h"
#include "ui/exportgrid.h"
#include "ui/filedialogs.h"
#include "ui/lookup.h"
#include "ui/messageservice.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace ui;

namespace {

QByteArray unzip(const QString& archive, const QString& entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// A model that hands out its rows in blocks, as a list on a long query does.
class LazyModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    int shown = 0;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown; }
    bool canFetchMore(const QModelIndex& parent) const override
    {
        return !parent.isValid() && shown < QStandardItemModel::rowCount();
    }
    void fetchMore(const QModelIndex&) override
    {
        const int more = std::min(100, QStandardItemModel::rowCount() - shown);
        beginInsertRows({}, shown, shown + more - 1);
        shown += more;
        endInsertRows();
    }
};

} // namespace

class TstExportGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void xlsRoundTrip();
    void xlsxRoundTrip();
    void dialogAndSuffix();
    void cancelWritesNothing();
    void failureIsToldAndLeavesNoFile();

private:
    LazyModel* model = nullptr;
    DataGrid* grid = nullptr;
    Lookup* depots = nullptr;
};

void TstExportGrid::init()
{
    model = new LazyModel;
    const QStringList fields{"KODU", "ADI", "FIYAT", "MIKTAR", "TARIH", "ADET", "DEPO_ID", "GIZLI", "SIFRE"};
    model->setColumnCount(fields.size());
    for (int c = 0; c < fields.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, fields[c], Qt::UserRole);
    for (int r = 0; r < 250; ++r) {
        QList<QStandardItem*> row;
        auto item = [](const QVariant& v) {
            auto* i = new QStandardItem;
            i->setData(v, Qt::EditRole);
            return i;
        };
        row << item(QStringLiteral("K%1").arg(r, 3, 10, QLatin1Char('0'))) << item(QStringLiteral("ŞEKER ığüşöç İ %1").arg(r))
            << item(r == 1 ? QVariant() : QVariant(1234.5 + r)) << item(0.25 * r) << item(QDate(2024, 2, 29).addDays(r))
            << item(r) << item(r % 2 + 1) << item(QStringLiteral("gizli")) << item(QStringLiteral("parola%1").arg(r));
        model->appendRow(row);
    }
    model->shown = 100;
    depots = new Lookup({{1, QStringLiteral("MERKEZ")}, {2, QStringLiteral("ŞUBE")}});
    grid = new DataGrid;
    grid->setColumns({GridColumn("KODU", "Kodu"), GridColumn("ADI", "Ürün Adı"), GridColumn("FIYAT", "Fiyat", ColumnFormat::Money),
                      GridColumn("MIKTAR", "Miktar", ColumnFormat::Quantity), GridColumn("TARIH", "Tarih", ColumnFormat::Date),
                      GridColumn("ADET", "Adet", ColumnFormat::Int), GridColumn("DEPO_ID", "Depo").withLookup(depots),
                      GridColumn("GIZLI", "Gizli").hidden(), GridColumn("SIFRE", "Şifre", ColumnFormat::Password)});
    grid->setModel(model);
    // The user moved "Ürün Adı" first and sorted by code, descending.
    grid->view()->horizontalHeader()->moveSection(1, 0);
    grid->sortBy("KODU", Qt::DescendingOrder);
}

void TstExportGrid::cleanup()
{
    delete grid;
    delete model;
    delete depots;
}

void TstExportGrid::xlsRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.xls");
    QString error;
    QVERIFY2(exportGridTo(grid, path, &error), qPrintable(error));
    sheet::XlsReader xls;
    QVERIFY2(xls.open(path), qPrintable(xls.errorString()));
    QCOMPARE(xls.rowCount(), 251); // every row, not only the hundred fetched so far
    QCOMPARE(xls.columnCount(), 8);  // the hidden column stays out
    const QStringList header{"Ürün Adı", "Kodu", "Fiyat", "Miktar", "Tarih", "Adet", "Depo", "Şifre"};
    for (int c = 0; c < header.size(); ++c)
        QCOMPARE(xls.value(0, c).toString(), header[c]);
    // Row 1 is K249 (sorted descending), the last row K000.
    QCOMPARE(xls.value(1, 1).toString(), QStringLiteral("K249"));
    QCOMPARE(xls.value(1, 0).toString(), QStringLiteral("ŞEKER ığüşöç İ 249"));
    QCOMPARE(xls.value(1, 2).toDouble(), 1234.5 + 249);
    QCOMPARE(xls.value(1, 3).toDouble(), 0.25 * 249);
    QCOMPARE(xls.value(1, 4).toDate(), QDate(2024, 2, 29).addDays(249));
    QCOMPARE(xls.value(1, 5).toDouble(), 249.0);
    QCOMPARE(xls.value(1, 6).toString(), QStringLiteral("ŞUBE")); // the name, not the key
    QCOMPARE(xls.value(1, 7).toString(), QStringLiteral("******")); // a secret leaves masked, as shown
    QCOMPARE(xls.value(250, 1).toString(), QStringLiteral("K000"));
    QCOMPARE(xls.value(250, 4).toDate(), QDate(2024, 2, 29));
    QVERIFY(!xls.value(249, 2).isValid()); // K001 has no price: an empty cell
}

void TstExportGrid::xlsxRoundTrip()
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.xlsx");
    QString error;
    QVERIFY2(exportGridTo(grid, path, &error), qPrintable(error));
    const QString sheet = QString::fromUtf8(unzip(path, "xl/worksheets/sheet1.xml"));
    QVERIFY(sheet.contains("Ürün Adı"));
    QVERIFY(sheet.contains("ŞEKER ığüşöç İ 249"));
    QVERIFY(sheet.contains("<v>1483.5</v>"));           // 1234.5 + 249 as a number
    const int serial = int(QDate(1899, 12, 30).daysTo(QDate(2024, 2, 29).addDays(249)));
    QVERIFY(sheet.contains(QStringLiteral("<v>%1</v>").arg(serial))); // the date as a date serial
    QVERIFY(!sheet.contains("gizli"));
    QVERIFY(!sheet.contains("parola"));
    QCOMPARE(sheet.count("<row "), 251);
    const QString styles = QString::fromUtf8(unzip(path, "xl/styles.xml"));
    QVERIFY(styles.contains("#,##0.00"));
}

void TstExportGrid::dialogAndSuffix()
{
    QTemporaryDir dir;
    ScriptedFileDialogs files;
    ScriptedResponder answers;
    files.enqueue(dir.filePath("adsiz"));      // no extension: .xls is added
    files.enqueue(dir.filePath("kitap.XLSX")); // the other choice, any letter case
    QVERIFY(exportGrid(grid));
    QVERIFY(exportGrid(grid));
    const FileRequest r = files.last();
    QCOMPARE(r.kind, FileRequest::Save);
    QCOMPARE(r.defaultSuffix, QStringLiteral("xls"));
    QCOMPARE(r.filters, (QStringList{"Microsoft Excel Belgesi (*.xls)", "Excel Çalışma Kitabı (*.xlsx)"}));
    QVERIFY(QFile::exists(dir.filePath("adsiz.xls")));
    QVERIFY(QFile::exists(dir.filePath("kitap.XLSX")));
    sheet::XlsReader xls;
    QVERIFY(xls.open(dir.filePath("adsiz.xls")));
    QVERIFY(answers.boxes().isEmpty()); // no message follows an export
}

void TstExportGrid::cancelWritesNothing()
{
    QTemporaryDir dir;
    ScriptedFileDialogs files; // answers every dialog with "cancelled"
    ScriptedResponder answers;
    QVERIFY(!exportGrid(grid));
    QCOMPARE(files.requests().size(), 1);
    QVERIFY(answers.boxes().isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TstExportGrid::failureIsToldAndLeavesNoFile()
{
    QTemporaryDir dir;
    // A "folder" that is a file: nothing can be created under it, whoever runs the test.
    QFile notAFolder(dir.filePath("dosya"));
    QVERIFY(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    ScriptedFileDialogs files;
    ScriptedResponder answers;
    files.enqueue(dir.filePath("dosya/liste.xls"));
    QVERIFY(!exportGrid(grid));
    QCOMPARE(answers.boxes().size(), 1);
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    QVERIFY2(answers.last().text.startsWith("Dosya yazılamadı: "), qPrintable(answers.last().text));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{"dosya"});

    // An existing workbook is left as it was when the new one cannot be completed.
    const QString kept = dir.filePath("eski.xls");
    QFile old(kept);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("eski içerik");
    old.close();
    DataGrid wide;
    QStandardItemModel many(1, 300);
    wide.setModel(&many); // more columns than a .xls sheet takes
    files.enqueue(kept);
    QVERIFY(!exportGrid(&wide));
    QCOMPARE(answers.boxes().size(), 2);
    QFile again(kept);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), QByteArray("eski içerik"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), (QStringList{"dosya", "eski.xls"}));
}

QTEST_MAIN(TstExportGrid)
#include "tst_exportgrid.moc"
