#pragma once
#include <QString>

#include "ui/gridcolumn.h"

class QWidget;

namespace ui {

class DataGrid;

// "Excel'e Aktar >>" of every list: asks for a file (.xls by default, .xlsx on request) and
// writes the grid's rows as the view shows them. A cancelled dialog does nothing; a failure is
// shown in Turkish and leaves no file behind. Returns true when a file was written.
bool exportGrid(DataGrid* grid, QWidget* parent = nullptr);

// The same without the dialog; the format follows the extension. All rows of the view (rows
// the list has not fetched yet are fetched first), visible columns in view order, captions as
// the header row, numbers as numbers, dates as dates.
bool exportGridTo(DataGrid* grid, const QString& path, QString* error = nullptr);

// The Excel number format that shows a column's numbers as the grid does ("#,##0.00").
QString excelNumberFormat(const GridColumn& column);

} // namespace ui
