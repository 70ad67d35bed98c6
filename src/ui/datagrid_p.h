#pragma once
// Parts of DataGrid that no window uses directly.

#include <QCollator>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <optional>
#include <vector>

#include "ui/gridcolumn.h"

class QLineEdit;

namespace ui {

class DataGrid;

// Sits between the window's model and the view: formats cells by their column definition,
// filters on the shown texts and sorts in Turkish order. Columns stay the source's columns;
// the grid hides those it has no definition for.
class GridProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridProxy(QObject* parent);

    void setSourceModel(QAbstractItemModel* model) override;
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    // Source column of a field, -1 when the model lacks it.
    int columnOfField(const QString& field) const;
    const GridColumn* definition(int column) const;
    int definitionIndex(int column) const { return column >= 0 && column < m_defOf.size() ? m_defOf[column] : -1; }
    QString fieldOf(int column) const;

    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    // Per source column; contains, Turkish case folding; empty texts are no filter.
    void setFilters(const QHash<int, QString>& texts);
    void clearFilters() { setFilters({}); }
    bool hasFilters() const { return !m_filters.isEmpty(); }

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void remap();

signals:
    // Column definitions now point at other source columns.
    void remapped();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // What a row sorts by in the sort column, made once per row: comparing two of these
    // costs no model call and, for text, no collator run (the key compares like memcmp).
    struct SortValue {
        bool ready = false;
        bool null = false;
        bool numeric = false;
        double number = 0;
        std::optional<QCollatorSortKey> key;
    };

    QString sourceText(int row, int column) const;
    // Sizes the cache for the column; sortValue() then never reallocates it.
    void prepareSortValues(int column) const;
    const SortValue& sortValue(int row, int column) const;
    void dropSortKeys() const;
    void dropSortKeys(int firstRow, int lastRow, int firstColumn, int lastColumn) const;
    void columnsRepaint(const std::function<bool(const GridColumn&)>& which);

    QList<GridColumn> m_columns;
    QList<int> m_defOf; // source column -> index in m_columns, or -1
    QHash<QString, int> m_columnOf; // upper-cased field -> source column
    bool m_auto = true;
    QList<QMetaObject::Connection> m_sourceConnections;
    QHash<int, QString> m_filters;
    bool m_readOnly = true;
    QCollator m_collator;
    mutable std::vector<SortValue> m_keys;
    mutable int m_keysColumn = -1;
    QList<QMetaObject::Connection> m_formatConnections;
};

// A header with a row of filter boxes under the captions.
class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget* parent);

    void setFilterVisible(bool on);
    bool isFilterVisible() const { return m_visible; }
    void setHint(const QString& hint);
    QLineEdit* editor(int logical) const;
    void placeEditors();
    // One box per section, named "filter_" + field.
    void rebuild();

    QSize sizeHint() const override;

signals:
    void filterEdited(int logical, const QString& text);
    void filterCommitted(int logical);
    void leaveDown();

protected:
    void updateGeometries() override;
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int captionHeight() const;

    QList<QLineEdit*> m_editors;
    QString m_hint;
    bool m_visible = false;
};

// The summary strip under the grid; paints each text under its column.
class FooterBar : public QWidget {
    Q_OBJECT
public:
    FooterBar(QTableView* view, QWidget* parent);
    void setTexts(const QHash<int, QString>& byColumn, const QHash<int, Qt::Alignment>& alignment);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_view;
    QHash<int, QString> m_texts;
    QHash<int, Qt::Alignment> m_alignment;
};

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(DataGrid* grid);
    void keyboardSearch(const QString& search) override;
    QString searchText() const { return m_search; }
    void resetSearch() { m_search.clear(); }
    // Room at the viewport's right for a column fixed there. QTableView sets the viewport's
    // margins itself (for its headers) whenever it lays out, so the room is put back each time.
    void setRightMargin(int pixels);
    // The grid is going: layout events while its children are torn down must not reach it.
    void detachGrid() { m_grid = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool searchFor(const QString& text);

    DataGrid* m_grid;
    int m_rightMargin = 0;
    bool m_placing = false;
    QString m_search;
    QElapsedTimer m_lastKey;
};

} // namespace ui
