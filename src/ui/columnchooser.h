#pragma once
#include <QDialog>
#include <QPointer>

class QListWidget;

namespace ui {

class DataGrid;

// "Kolon Gizle/Göster": one check box per designed column of a grid, in view order; ticking
// shows or hides the column at once.
class ColumnChooser : public QDialog {
    Q_OBJECT
public:
    explicit ColumnChooser(DataGrid* grid, QWidget* parent = nullptr);
    QListWidget* list() const { return m_list; }

private:
    QPointer<DataGrid> m_grid;
    QListWidget* m_list;
};

} // namespace ui

// The chooser under the window name the rest of the program knows it by.
using TFrm_Kolon_Ayarla = ui::ColumnChooser;
