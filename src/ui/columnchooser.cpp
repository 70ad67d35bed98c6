/*
 * Lists the grid's columns in its layout order with one check box each. Every change of a box goes
 * straight to DataGrid::setColumnVisible, so nothing is left to apply on closing and "Kapat" only
 * accepts.
 */
#include "ui/columnchooser.h"

#include "ui/datagrid.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

ColumnChooser::ColumnChooser(DataGrid* grid, QWidget* parent)
    : QDialog(parent)
    , m_grid(grid)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("TFrm_Kolon_Ayarla"));
    setWindowTitle(QStringLiteral("Kolon Gizle/Göster"));
    auto* text = new QLabel(QStringLiteral("Göstermek istediğiniz kolonu seçiniz. \nGizlemek için seçimi kaldırınız."), this);
    m_list->setObjectName(QStringLiteral("lst_kolonlar"));
    auto* close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("bt_kapat"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_list);
    layout->addWidget(close, 0, Qt::AlignRight);

    for (const GridColumn& c : grid->columnsInViewOrder()) {
        // The caption is shown, or the field name when the column has no caption.
        auto* item = new QListWidgetItem(c.caption.isEmpty() ? c.field : c.caption, m_list);
        // The field name, which is what the change handler passes to the grid.
        item->setData(Qt::UserRole, c.field);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Check states are set before itemChanged is connected, so filling the list calls nothing
        // back.
        item->setCheckState(grid->isColumnVisible(c.field) ? Qt::Checked : Qt::Unchecked);
    }
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // m_grid is a QPointer: once the grid is gone, ticking does nothing.
        if (m_grid)
            m_grid->setColumnVisible(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
    });
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_list->setFocus();
}

} // namespace ui
