#pragma once
#include <QString>

class QWidget;

namespace ui {

class DataGrid;

// Keeps a grid's layout (column order, widths, visibility, sorting) in the file
// Ayarlar/<name> between runs. Call once, after the grid's columns are set:
//
//     ui::keepGridLayout(this, grid_kasa_hareket, QStringLiteral("KasaHareket"));
//
// The layout is restored when the window first shows and stored, with the grid's filter
// cleared first, whenever the window is closed or hidden by the program. Shift held at either
// moment skips that step, so the designed layout comes back. A missing or damaged file leaves
// the designed layout, without a word.
void keepGridLayout(QWidget* window, DataGrid* grid, const QString& name);

// Ayarlar/<name>.
QString gridLayoutFile(const QString& name);

} // namespace ui
