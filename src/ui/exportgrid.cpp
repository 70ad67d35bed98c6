/*
 * Writes a DataGrid's rows to a spreadsheet file through a sheet::Writer chosen by the path.
 * exportGrid asks for a save path, makes sure it ends in .xls or .xlsx, and reports any failure.
 * exportGridTo fetches every pending row, builds a header of captions and Excel number formats,
 * then writes one row of typed cell values for each grid row. Numbers and dates keep their native
 * types so the sheet can format them, while lookup and password columns carry the grid's display
 * text.
 */
#include "ui/exportgrid.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "sheet/writer.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"
#include "ui/messageservice.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileInfo>
#include <QSortFilterProxyModel>

namespace ui {

namespace {

// Decimals of the first section of a pattern such as ",0.0000 ;-,0.0000 ".
int patternDecimals(const QString& pattern)
{
    // Only the positive section counts. For ",0.0000 ;-,0.0000 " that is ",0.0000 ", and the loop
    // counts four zeros after the dot.
    const QString first = pattern.section(u';', 0, 0);
    const int dot = first.indexOf(u'.');
    if (dot < 0)
        return 0;
    int n = 0;
    // Counting stops at the first character that is neither 0 nor #, here the trailing space.
    for (int i = dot + 1; i < first.size() && (first[i] == u'0' || first[i] == u'#'); ++i)
        ++n;
    return n;
}

QString groupedFormat(int decimals)
{
    // Example: 2 decimals give "#,##0.00" and 0 decimals give "#,##0".
    return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0') : QStringLiteral("#,##0");
}

QVariant cellValue(const DataGrid* grid, int row, const GridColumn& column)
{
    const QVariant raw = grid->rawValue(row, column.field);
    // Null and invalid cells become empty cells.
    if (raw.isNull() || !raw.isValid())
        return QVariant();
    // Lookup columns export the name shown on screen, not the stored key.
    if (column.lookup)
        return grid->displayText(row, column.field);
    switch (column.format) {
    case ColumnFormat::Money:
    case ColumnFormat::Quantity:
    case ColumnFormat::Int: {
        bool ok = false;
        const double d = raw.toDouble(&ok);
        // A value that does not convert to a number falls back to the text shown on screen.
        return ok ? QVariant(d) : QVariant(grid->displayText(row, column.field));
    }
    case ColumnFormat::Date: return raw.toDate();
    case ColumnFormat::DateTime: return raw.toDateTime();
    case ColumnFormat::Time: return raw.toTime();
    case ColumnFormat::Password: return grid->displayText(row, column.field); // masked, as on screen
    case ColumnFormat::Plain: break;
    }
    // A Plain column with a pattern still exports as a number when its value converts.
    if (!column.pattern.isEmpty()) {
        bool ok = false;
        const double d = raw.toDouble(&ok);
        if (ok)
            return d;
    }
    // Byte arrays are read as UTF-8 text.
    if (raw.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(raw.toByteArray());
    return raw;
}

void fetchEverything(DataGrid* grid)
{
    QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    // A dataset hands over the rest in one go rather than block by block.
    if (auto* dsm = qobject_cast<data::DataSetModel*>(model); dsm && dsm->dataSet())
        dsm->dataSet()->fetchAllRows();
    // The loop stops when a fetchMore adds no rows, so a model that keeps reporting canFetchMore
    // cannot loop forever.
    while (model->canFetchMore(QModelIndex())) {
        const int before = model->rowCount();
        model->fetchMore(QModelIndex());
        if (model->rowCount() == before)
            break;
    }
}

} // namespace

QString excelNumberFormat(const GridColumn& column)
{
    // Lookup columns get no number format because their cells are text.
    if (column.lookup)
        return QString();
    if (!column.pattern.isEmpty())
        return groupedFormat(patternDecimals(column.pattern));
    // Money and Quantity columns use the decimals of their number format. A pattern, checked
    // above, takes priority.
    if (store::NumberFormat* nf = numberFormatOf(column))
        return groupedFormat(nf->decimals());
    // Int columns get "0", a format with no grouping and no decimals.
    if (column.format == ColumnFormat::Int)
        return QStringLiteral("0");
    return QString();
}

bool exportGridTo(DataGrid* grid, const QString& path, QString* error)
{
    std::unique_ptr<sheet::Writer> writer = sheet::Writer::forPath(path, error);
    if (!writer)
        return false;
    fetchEverything(grid);
    const QList<GridColumn> columns = grid->visibleColumnsInViewOrder();
    QList<sheet::Column> header;
    for (const GridColumn& c : columns)
        header.append({c.caption.isEmpty() ? c.field : c.caption, excelNumberFormat(c)});
    bool ok = writer->begin(path, header);
    const int rows = grid->rowCount();
    // The loop stops at the first failed addRow.
    for (int r = 0; ok && r < rows; ++r) {
        QVariantList cells;
        cells.reserve(columns.size());
        for (const GridColumn& c : columns)
            cells.append(cellValue(grid, r, c));
        ok = writer->addRow(cells);
    }
    if (ok)
        ok = writer->finish();
    // On any failure the writer is cancelled, and its errorString becomes the reported message.
    if (!ok) {
        writer->cancel();
        if (error)
            *error = writer->errorString();
    }
    return ok;
}

bool exportGrid(DataGrid* grid, QWidget* parent)
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.filters = {QStringLiteral("Microsoft Excel Belgesi (*.xls)"), QStringLiteral("Excel Çalışma Kitabı (*.xlsx)")};
    request.defaultSuffix = QStringLiteral("xls");
    QString path = FileDialogs::getSaveFileName(request, parent);
    if (path.isEmpty())
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A name with any other suffix gets ".xls" appended, so "rapor.csv" becomes "rapor.csv.xls".
    if (suffix != QLatin1String("xls") && suffix != QLatin1String("xlsx"))
        path += QStringLiteral(".xls");
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = exportGridTo(grid, path, &error);
    // The wait cursor is restored before any warning box appears.
    QApplication::restoreOverrideCursor();
    if (!ok)
        MessageService::warning(error, parent);
    return ok;
}

} // namespace ui
