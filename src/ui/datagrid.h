#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ui/gridcolumn.h"

class QAbstractItemModel;
class QSortFilterProxyModel;
class QTableView;

namespace ui {

class GridProxy;
class FilterHeader;
class FooterBar;
class GridView;

// The grid of every list and line editor: a table view over any model (fields found by
// headerData(c, Horizontal, Qt::UserRole)), with column definitions, a filter row, footer
// summaries, incremental search, Turkish sorting, a column chooser and a layout kept in an INI
// file. Rows given to and taken from the grid are rows of the view (after filter and sort)
// unless a name says "source".
class DataGrid : public QWidget {
    Q_OBJECT
public:
    enum class SummaryKind { Count, Sum };

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const;
    QSortFilterProxyModel* proxy() const;
    QTableView* view() const;

    // The designed columns, in their designed order. Without any, every model column shows.
    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> columns() const;
    const GridColumn* column(const QString& field) const;

    // Editing happens only in grids made editable, and then not in read-only columns.
    void setReadOnly(bool on);
    bool isReadOnly() const;

    // Footer. A pattern such as "Satır : ,0" formats the value; without one a sum follows its
    // column's format. One summary per column.
    void addSummary(const QString& field, SummaryKind kind, const QString& pattern = QString());
    void clearSummaries();
    QString summaryText(const QString& field) const;
    double summaryValue(const QString& field) const;

    // Filter row.
    void setFilterRowVisible(bool on);
    bool isFilterRowVisible() const;
    void setFilterRowHint(const QString& hint);
    void setFilterText(const QString& field, const QString& text);
    QString filterText(const QString& field) const;
    void clearFilter();
    // Puts the caret in a column's filter box (the lists' "Kayıt Ara").
    void focusFilter(const QString& field);

    // Sorting by header clicks: ascending, descending, unsorted.
    void setSortingEnabled(bool on);
    void sortBy(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSort();
    QString sortField() const;
    Qt::SortOrder sortOrder() const;

    // Typing on the grid jumps to the first row whose cell starts with the typed text, in the
    // given column or, without one, in the current column.
    void setIncrementalSearchEnabled(bool on);
    bool isIncrementalSearchEnabled() const { return m_incrementalSearch; }
    void setIncrementalSearchField(const QString& field) { m_searchField = field; }
    QString incrementalSearchField() const;
    // The same jump done from code; false (and no move) when no row starts with the text.
    bool locateByPrefix(const QString& field, const QString& text);
    // What has been typed so far; empty after a cursor move.
    QString incrementalSearchText() const;

    // Columns.
    void setColumnVisible(const QString& field, bool visible);
    bool isColumnVisible(const QString& field) const;
    // Designed columns in view order, hidden ones included (for a column chooser).
    QList<GridColumn> columnsInViewOrder() const;
    QList<GridColumn> visibleColumnsInViewOrder() const;
    void showColumnChooser();
    // One column kept at the right edge while the others scroll ("Mevcut" of the stock list).
    // It has no filter box and no footer; it counts as the last visible column.
    void setFixedRightField(const QString& field);
    QString fixedRightField() const { return m_fixedField; }
    // One column that takes whatever width the others leave, so nothing scrolls sideways
    // (the product name of the counter's lines).
    void setStretchField(const QString& field);
    QTableView* fixedView() const { return m_fixed; }

    // Layout: column order, widths, visibility and sorting. Restoring a missing file changes
    // nothing and returns false.
    bool saveLayout(const QString& fileName, const QString& group = QString()) const;
    bool restoreLayout(const QString& fileName, const QString& group = QString());
    void resetLayout();

    // Rows of the view.
    int rowCount() const;
    QString displayText(int row, const QString& field) const;
    QVariant rawValue(int row, const QString& field) const;
    int sourceRow(int row) const;
    int rowOfSource(int sourceRow) const;
    int currentRow() const;
    void setCurrentRow(int row);
    int currentSourceRow() const;

signals:
    // -1 when no row is current.
    void currentRowChanged(int sourceRow);
    // Double click or Enter on a row.
    void rowActivated(int sourceRow);
    void layoutChangedByUser();

private:
    friend class GridView;
    struct ColumnState {
        QString field;
        int width = 0;
        bool visible = true;
    };
    struct Summary {
        QString field;
        SummaryKind kind;
        QString pattern;
        QString text;
        double value = 0;
    };

    QList<ColumnState> designedState() const;
    void captureState();
    void applyState();
    void syncSortIndicator();
    void autoColumns();
    void scheduleSummaries();
    void computeSummaries() const;
    void applyEditorFilters();
    void onSortIndicatorChanged(int logical, Qt::SortOrder order);
    int defaultWidth(const GridColumn& column) const;
    const ColumnState* fixedState() const;
    void placeFixed();
    void fitStretch();
    // Both edge rules after any change of size or columns.
    void fitColumns();

    GridProxy* m_proxy;
    GridView* m_view;
    FilterHeader* m_header;
    FooterBar* m_footer;
    QPointer<QAbstractItemModel> m_model;
    QList<ColumnState> m_state;
    mutable QList<Summary> m_summaries;
    mutable bool m_summariesDirty = false;
    QTimer m_summaryTimer;
    QTimer m_filterTimer;
    bool m_autoColumns = true;
    bool m_applying = false;
    bool m_sorting = true;
    bool m_incrementalSearch = true;
    QString m_searchField;
    QString m_fixedField;
    QString m_stretchField;
    QTableView* m_fixed = nullptr;
    // By name, so the sort outlives a re-run query whose columns come back in another order.
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace ui
