/*
 * Builds a table widget from four cooperating parts. GridProxy maps columns to GridColumn
 * definitions by field name, formats cells, filters with Turkish folding and sorts with cached
 * keys. FilterHeader puts one line edit under each caption, FooterBar paints column totals aligned
 * to the sections, and GridView adds incremental prefix search and room for a fixed right column.
 * DataGrid owns them all and keeps a ColumnState list per field (order, width, visibility).
 * applyState() pushes that list into the header, captureState() reads it back, and saveLayout()
 * and restoreLayout() keep it in an INI file. Columns, sorting and summaries are all addressed by
 * field name regardless of case.
 */
#include "ui/datagrid.h"

#include "ui/columnchooser.h"
#include "ui/datagrid_p.h"
#include "ui/turkish.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

using store::NumberFormat;

namespace ui {

namespace {

// What a stored column width may be; outside it the file is not trusted.
constexpr int kLeastColumnWidth = 24;
// Used as the header's minimum section size and, with kMostColumnWidth, as the range a restored
// width must fall in.
constexpr int kMostColumnWidth = 5000;

// Lets a Plain column whose values are numbers sort numerically instead of as text.
bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString fieldKey(const QString& field)
{
    // Upper-cased so every field lookup ignores case, e.g. "stok_adi" and "STOK_ADI" name the same
    // column.
    return field.toUpper();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// GridProxy

GridProxy::GridProxy(QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_collator(turkishCollator())
{
    // The proxy re-sorts and re-filters by itself when source rows change.
    setDynamicSortFilter(true);
}

void GridProxy::setSourceModel(QAbstractItemModel* model)
{
    // Connections to an earlier model are cut first, so it can no longer clear this proxy's sort
    // keys.
    for (const auto& c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    dropSortKeys();
    if (model) {
        // Connected before QSortFilterProxyModel's own handlers, which sort right away: the
        // cached sort keys and the column map must already be current by then.
        auto drop = [this] { dropSortKeys(); };
        m_sourceConnections
            << connect(model, &QAbstractItemModel::dataChanged, this,
                       [this](const QModelIndex& tl, const QModelIndex& br) {
                           // Only the changed rows lose their cached key; any insertion, removal,
                           // move, reset or layout change shifts source rows, so those drop the
                           // whole cache.
                           dropSortKeys(tl.row(), br.row(), tl.column(), br.column());
                       })
            << connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, drop)
            << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, drop)
            << connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, drop)
            << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, drop)
            << connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, drop)
            << connect(model, &QAbstractItemModel::modelReset, this, &GridProxy::remap)
            << connect(model, &QAbstractItemModel::columnsInserted, this, &GridProxy::remap)
            << connect(model, &QAbstractItemModel::columnsRemoved, this, &GridProxy::remap)
            << connect(model, &QAbstractItemModel::columnsMoved, this, &GridProxy::remap)
            << connect(model, &QAbstractItemModel::headerDataChanged, this, &GridProxy::remap);
    }
    QSortFilterProxyModel::setSourceModel(model);
    // Runs after the base call, so the column map describes the new model.
    remap();
}

void GridProxy::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    // An empty list switches to automatic columns, which remap() builds from the model's headers.
    m_auto = columns.isEmpty();
    // Filters are keyed by column number, so they go with the old columns; the reset makes views
    // re-read everything.
    m_filters.clear();
    remap();
    endResetModel();
}

void GridProxy::remap()
{
    QAbstractItemModel* src = sourceModel();
    const int count = src ? src->columnCount() : 0;
    if (m_auto) {
        m_columns.clear();
        for (int c = 0; c < count; ++c) {
            // The field comes from the UserRole header and the caption from the DisplayRole
            // header; a header without a field uses its caption as the field.
            QString field = src->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
            const QString caption = src->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            m_columns.append(GridColumn(field.isEmpty() ? caption : field, caption));
        }
    }
    // One slot per source column; -1 means no definition, and applyState() hides such a column.
    m_defOf = QList<int>(count, -1);
    m_columnOf.clear();
    for (int c = 0; c < count; ++c) {
        QString field = src->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        if (field.isEmpty())
            field = src->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // QHash::insert overwrites, so when two source columns carry the same field the later one
        // is found.
        m_columnOf.insert(fieldKey(field), c);
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        const int c = m_columnOf.value(fieldKey(m_columns[i].field), -1);
        // A source column keeps the first definition that names it; a definition whose field the
        // model lacks maps to no column.
        if (c >= 0 && m_defOf[c] < 0)
            m_defOf[c] = i;
    }

    // Reconnects to the shared number formats and lookups of the new columns; `watched` keeps it
    // to one connection per object even when several columns share one.
    for (const auto& c : std::as_const(m_formatConnections))
        disconnect(c);
    m_formatConnections.clear();
    QSet<QObject*> watched;
    for (const GridColumn& col : std::as_const(m_columns)) {
        // Only columns without a pattern of their own follow a shared format.
        if (NumberFormat* nf = numberFormatOf(col); nf && col.pattern.isEmpty() && !watched.contains(nf)) {
            watched.insert(nf);
            m_formatConnections << connect(nf, &NumberFormat::changed, this, [this, nf] {
                columnsRepaint([nf](const GridColumn& c) { return c.pattern.isEmpty() && numberFormatOf(c) == nf; });
            });
        }
        if (col.lookup && !watched.contains(col.lookup)) {
            Lookup* lookup = col.lookup;
            watched.insert(lookup);
            m_formatConnections << connect(lookup, &Lookup::changed, this, [this, lookup] {
                // Lookup columns sort by their shown text (see sortValue), so a lookup change
                // drops the sort keys as well as repainting.
                dropSortKeys();
                columnsRepaint([lookup](const GridColumn& c) { return c.lookup == lookup; });
            });
        }
    }
    // Column numbers may have moved, so any cached keys are dropped.
    dropSortKeys();
    emit remapped();
}

// A shared format or a lookup changed: the texts of its columns are new, and so may be
// which rows pass the filter.
void GridProxy::columnsRepaint(const std::function<bool(const GridColumn&)>& which)
{
    // Columns map one to one between this proxy and its source, so c serves for both definition()
    // and index().
    bool refilter = false;
    for (int c = 0; c < m_defOf.size(); ++c) {
        const GridColumn* def = definition(c);
        if (!def || !which(*def))
            continue;
        // A new filter pass is needed only when an affected column has a filter.
        refilter = refilter || m_filters.contains(c);
        if (rowCount() > 0)
            emit dataChanged(index(0, c), index(rowCount() - 1, c), {Qt::DisplayRole});
    }
    if (refilter)
        invalidateFilter();
}

int GridProxy::columnOfField(const QString& field) const
{
    // -1 for a field the model does not have.
    return m_columnOf.value(fieldKey(field), -1);
}

const GridColumn* GridProxy::definition(int column) const
{
    const int i = definitionIndex(column);
    // nullptr for a column with no definition, including -1.
    return i < 0 ? nullptr : &m_columns[i];
}

QString GridProxy::fieldOf(int column) const
{
    const GridColumn* def = definition(column);
    return def ? def->field : QString();
}

void GridProxy::setReadOnly(bool on)
{
    if (m_readOnly == on)
        return;
    m_readOnly = on;
    // One dataChanged over every cell makes the views query flags() again, which now report the
    // new editability.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridProxy::setFilters(const QHash<int, QString>& texts)
{
    QHash<int, QString> folded;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // Texts are trimmed and folded; blank ones are dropped, so a box holding only spaces does
        // not filter.
        const QString needle = turkishFold(it.value().trimmed());
        if (!needle.isEmpty())
            folded.insert(it.key(), needle);
    }
    // The same filters as before cause no new pass, so repeated commits of unchanged text cost
    // nothing.
    if (folded == m_filters)
        return;
    m_filters = folded;
    // One layout change instead of a removal per scattered run of rows: on long lists the
    // view handles the many small removals far slower than a single relayout.
    invalidate();
}

QString GridProxy::sourceText(int row, int column) const
{
    const QModelIndex i = sourceModel()->index(row, column);
    // A defined column is matched by its formatted text, the same text the cell shows.
    if (const GridColumn* def = definition(column))
        return cellText(*def, i.data(Qt::EditRole));
    return i.data(Qt::DisplayRole).toString();
}

bool GridProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        // Every filter must hold; each is a substring test on folded text.
        if (!turkishFold(sourceText(sourceRow, it.key())).contains(it.value()))
            return false;
    }
    return true;
}

void GridProxy::dropSortKeys() const
{
    // const because sorting calls it from const paths; the cache members are mutable.
    m_keys.clear();
    m_keysColumn = -1;
}

void GridProxy::dropSortKeys(int firstRow, int lastRow, int firstColumn, int lastColumn) const
{
    // Only a change in the cached column matters; rows past the cache's end have no key yet.
    if (m_keysColumn < firstColumn || m_keysColumn > lastColumn)
        return;
    for (int r = firstRow; r <= lastRow && r < int(m_keys.size()); ++r)
        m_keys[r] = SortValue();
}

void GridProxy::prepareSortValues(int column) const
{
    // The cache holds one column at a time; sorting by another column starts it afresh.
    if (m_keysColumn != column) {
        m_keys.clear();
        m_keysColumn = column;
    }
    // Sized to the source row count, so rows added since get empty slots that are filled when
    // first compared.
    if (m_keys.size() != size_t(sourceModel()->rowCount()))
        m_keys.resize(sourceModel()->rowCount());
}

const GridProxy::SortValue& GridProxy::sortValue(int row, int column) const
{
    SortValue& v = m_keys[row];
    // Keys are indexed by source row (lessThan gets source indexes) and built once per row until
    // dropped.
    if (v.ready)
        return v;
    v.ready = true;
    const QVariant value = sourceModel()->index(row, column).data(Qt::EditRole);
    const GridColumn* def = definition(column);
    if (value.isNull() || !value.isValid()) {
        // Null and invalid values are marked null, and lessThan puts them first.
        v.null = true;
        return v;
    }
    v.numeric = true;
    // Lookup columns always fall through to text, so they sort by the looked-up text rather than
    // the stored key.
    const ColumnFormat format = def && !def->lookup ? def->format : ColumnFormat::Plain;
    switch (format) {
    case ColumnFormat::Money:
    case ColumnFormat::Quantity:
    case ColumnFormat::Int: v.number = value.toDouble(); return v;
    // Dates compare by Julian day number, times by milliseconds since midnight, date-times by
    // milliseconds since the epoch.
    case ColumnFormat::Date: v.number = double(value.toDate().toJulianDay()); return v;
    case ColumnFormat::Time: v.number = value.toTime().msecsSinceStartOfDay(); return v;
    case ColumnFormat::DateTime: v.number = double(value.toDateTime().toMSecsSinceEpoch()); return v;
    case ColumnFormat::Password:
    case ColumnFormat::Plain: break;
    }
    if (!(def && def->lookup)) {
        // A Plain column still sorts numerically when the value itself is a number, date or
        // date-time.
        if (isNumberType(value)) {
            v.number = value.toDouble();
            return v;
        }
        if (value.typeId() == QMetaType::QDate) {
            v.number = double(value.toDate().toJulianDay());
            return v;
        }
        if (value.typeId() == QMetaType::QDateTime) {
            v.number = double(value.toDateTime().toMSecsSinceEpoch());
            return v;
        }
    }
    v.numeric = false;
    // Everything else sorts by the Turkish collator's key of the shown text.
    v.key = m_collator.sortKey(sourceText(row, column));
    return v;
}

bool GridProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Called for every comparison; the cache is reset only when the column or row count changed.
    prepareSortValues(left.column());
    const SortValue& a = sortValue(left.row(), left.column());
    const SortValue& b = sortValue(right.row(), right.column());
    if (a.null || b.null)
        return a.null && !b.null;
    if (a.numeric != b.numeric)
        return a.numeric; // a column mixing numbers and text: numbers first
    // Within one column numbers compare as doubles, so "9" comes before "10".
    if (a.numeric)
        return a.number < b.number;
    return a.key->compare(*b.key) < 0;
}

QVariant GridProxy::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::TextAlignmentRole) {
        if (const GridColumn* def = definition(index.column())) {
            if (role == Qt::TextAlignmentRole)
                return int(cellAlignment(*def));
            // The shown text is made from the edit value by cellText; other roles come straight
            // from the source.
            return cellText(*def, QSortFilterProxyModel::data(index, Qt::EditRole));
        }
    }
    return QSortFilterProxyModel::data(index, role);
}

QVariant GridProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // Only a null caption leaves the model's header; an empty but non-null caption shows an
        // empty header.
        if (const GridColumn* def = definition(section); def && !def->caption.isNull())
            return def->caption;
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridProxy::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    const GridColumn* def = definition(index.column());
    // A cell is editable only while the grid is not read-only and its column has a definition that
    // is not read-only.
    if (m_readOnly || !def || def->readOnly)
        f &= ~Qt::ItemIsEditable;
    return f;
}

// ---------------------------------------------------------------------------------------------
// FilterHeader

FilterHeader::FilterHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setSortIndicatorShown(true);
    // A clearable indicator lets clicks reach "no sort", which arrives in onSortIndicatorChanged
    // as logical -1.
    setSortIndicatorClearable(true);
    // No column is sorted at the start.
    setSortIndicator(-1, Qt::AscendingOrder);
    setDefaultAlignment(Qt::AlignCenter);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::placeEditors);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::placeEditors);
    // Editors are rebuilt whenever the number of sections changes.
    connect(this, &QHeaderView::sectionCountChanged, this, &FilterHeader::rebuild);
}

int FilterHeader::captionHeight() const
{
    // The plain header height: the caption part alone, without the filter row.
    return QHeaderView::sizeHint().height();
}

QSize FilterHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // The filter row adds one text line plus 10 px below the captions.
    if (m_visible)
        s.rheight() += fontMetrics().height() + 10;
    return s;
}

void FilterHeader::setFilterVisible(bool on)
{
    if (m_visible == on)
        return;
    m_visible = on;
    updateGeometry();
    placeEditors();
}

void FilterHeader::setHint(const QString& hint)
{
    m_hint = hint;
    placeEditors();
}

QLineEdit* FilterHeader::editor(int logical) const
{
    // nullptr for any index out of range, including the -1 that columnOfField() gives for an
    // unknown field.
    return logical >= 0 && logical < m_editors.size() ? m_editors[logical] : nullptr;
}

void FilterHeader::rebuild()
{
    // count() is briefly negative while QHeaderView resets.
    const int sections = qMax(0, count());
    // One editor per logical section, kept at the same index as the section.
    while (m_editors.size() > sections)
        delete m_editors.takeLast();
    while (m_editors.size() < sections) {
        const int logical = int(m_editors.size());
        auto* e = new QLineEdit(viewport());
        // Tells eventFilter() which column the keys belong to.
        e->setProperty("filterColumn", logical);
        e->installEventFilter(this);
        e->hide();
        // textEdited fires only for typing, not for setText; code that sets text, such as
        // setFilterText, applies the filters itself.
        connect(e, &QLineEdit::textEdited, this, [this, logical](const QString& t) { emit filterEdited(logical, t); });
        m_editors.append(e);
    }
    for (int i = 0; i < m_editors.size(); ++i) {
        const QString field = model() ? model()->headerData(i, Qt::Horizontal, Qt::UserRole).toString() : QString();
        // Named "filter_" followed by the field, or by the section number when the header gives no
        // field.
        m_editors[i]->setObjectName(QStringLiteral("filter_") + (field.isEmpty() ? QString::number(i) : field));
    }
    placeEditors();
}

void FilterHeader::placeEditors()
{
    const int top = captionHeight();
    const int h = viewport()->height() - top;
    bool hinted = false;
    // Walks visual order, so the hint lands in the leftmost visible box.
    for (int v = 0; v < count(); ++v) {
        const int logical = logicalIndex(v);
        QLineEdit* e = editor(logical);
        if (!e)
            continue;
        // Editors hide while the row is off, the section is hidden, or no room is left below the
        // captions.
        if (!m_visible || isSectionHidden(logical) || h <= 0) {
            e->hide();
            continue;
        }
        e->setGeometry(sectionViewportPosition(logical), top, sectionSize(logical), h);
        e->setPlaceholderText(hinted ? QString() : m_hint);
        hinted = true;
        e->show();
    }
}

void FilterHeader::updateGeometries()
{
    QHeaderView::updateGeometries();
    placeEditors();
}

void FilterHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const
{
    QRect caption = rect;
    // With the filter row on, the caption is painted only in the top part, leaving the rest to the
    // editors.
    if (m_visible)
        caption.setHeight(captionHeight());
    QHeaderView::paintSection(painter, caption, logical);
}

bool FilterHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* e = qobject_cast<QLineEdit*>(watched);
        const int logical = e ? e->property("filterColumn").toInt() : -1;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
            // Escape in a box with text clears it and filters at once; Escape in an empty box goes
            // on to the header and, from there, to the window.
            if (e && !e->text().isEmpty()) {
                e->clear();
                emit filterEdited(logical, QString());
                emit filterCommitted(logical);
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit filterCommitted(logical);
            return true;
        case Qt::Key_Down:
            // Down commits the filter and asks the grid to move focus into the rows.
            emit filterCommitted(logical);
            emit leaveDown();
            return true;
        default:
            break;
        }
    }
    return QHeaderView::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// FooterBar

FooterBar::FooterBar(QTableView* view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    // Fixed vertical policy: the footer keeps its one-line height while the view stretches.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("footer"));
}

void FooterBar::setTexts(const QHash<int, QString>& byColumn, const QHash<int, Qt::Alignment>& alignment)
{
    m_texts = byColumn;
    m_alignment = alignment;
    // Only repaints; the texts are computed by DataGrid::computeSummaries().
    update();
}

QSize FooterBar::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 10);
}

void FooterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);

    QHeaderView* header = m_view->horizontalHeader();
    QWidget* viewport = m_view->viewport();
    // The viewport's left edge in footer coordinates, so totals line up with header sections
    // regardless of the view's frame.
    const int left = mapFromGlobal(viewport->mapToGlobal(QPoint(0, 0))).x();
    p.setClipRect(QRect(left, 0, viewport->width(), height()));

    struct Cell {
        QRect rect;
        QString text;
        Qt::Alignment alignment;
    };
    QList<Cell> cells;
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        const int c = it.key();
        // Columns hidden, or not in the header at all, get no cell.
        if (c >= header->count() || header->isSectionHidden(c))
            continue;
        cells.append({QRect(left + header->sectionViewportPosition(c), 2, header->sectionSize(c), height() - 4),
                      it.value(), m_alignment.value(c, Qt::AlignLeft)});
    }
    // Sorted by position, so each cell knows its neighbours for spilling.
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.rect.x() < b.rect.x(); });
    // A total wider than its column spills towards the neighbour rather than losing digits,
    // up to the next cell that has a text of its own.
    for (int i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(cell.rect.adjusted(1, 0, -2, -1));
        QRect text = cell.rect.adjusted(5, 0, -6, 0);
        const int need = fontMetrics().horizontalAdvance(cell.text) - text.width();
        if (need > 0 && (cell.alignment & Qt::AlignRight)) {
            // A right-aligned total grows left, up to 4 px past the previous cell. E.g. text left
            // 200 and need 30 give 170, but a previous cell ending at 180 bounds it at 184; the
            // rest is elided.
            const int bound = i > 0 ? cells[i - 1].rect.right() + 4 : left;
            text.setLeft(qMax(bound, text.left() - need));
        } else if (need > 0) {
            // A left-aligned or centred total grows right, up to 4 px before the next cell or the
            // viewport's right edge.
            const int bound = i + 1 < cells.size() ? cells[i + 1].rect.left() - 4 : left + viewport->width();
            text.setRight(qMin(bound, text.right() + need));
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(text, int(cell.alignment) | Qt::AlignVCenter,
                   fontMetrics().elidedText(cell.text, Qt::ElideRight, text.width()));
    }
}

// ---------------------------------------------------------------------------------------------
// GridView

GridView::GridView(DataGrid* grid)
    : QTableView(grid)
    , m_grid(grid)
{
}

bool GridView::searchFor(const QString& text)
{
    QAbstractItemModel* m = model();
    // The column searched is the incremental search field if set, else the current column, else
    // the first visual one; a hidden choice falls back to the first visible column.
    int column = m_grid->m_proxy->columnOfField(m_grid->m_searchField);
    if (column < 0)
        column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0);
    if (column < 0 || horizontalHeader()->isSectionHidden(column)) {
        const QList<GridColumn> visible = m_grid->visibleColumnsInViewOrder();
        if (visible.isEmpty())
            return false;
        column = m_grid->m_proxy->columnOfField(visible.first().field);
    }
    const QString needle = turkishFold(text);
    const int rows = m->rowCount();
    for (int r = 0; r < rows; ++r) {
        // The first row in view order whose folded shown text starts with the folded needle wins.
        if (turkishFold(m->index(r, column).data().toString()).startsWith(needle)) {
            // Only the row changes; the current column is kept when there is one.
            const int keepColumn = currentIndex().isValid() ? currentIndex().column() : column;
            const QModelIndex target = m->index(r, keepColumn);
            setCurrentIndex(target);
            scrollTo(target);
            return true;
        }
    }
    return false;
}

void GridView::keyboardSearch(const QString& search)
{
    // Called by QAbstractItemView for typed text; nothing happens while incremental search is off.
    if (!m_grid->m_incrementalSearch || search.isEmpty() || !model())
        return;
    const QString attempt = m_search + search;
    // A key that leads nowhere is dropped, so the text always names a row.
    if (searchFor(attempt))
        m_search = attempt;
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        // Backspace and Escape act on the search text only while there is one; otherwise they
        // reach the table as usual.
        if (!m_search.isEmpty()) {
            m_search.chop(1);
            // Backspacing to empty leaves the current row where it is.
            if (!m_search.isEmpty())
                searchFor(m_search);
            return;
        }
        break;
    case Qt::Key_Escape:
        if (!m_search.isEmpty()) {
            m_search.clear();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Moving by keys starts a new search with the next typed letter.
        m_search.clear();
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // A resize refits the stretch column and moves the fixed column.
    if (m_grid)
        m_grid->fitColumns();
}

void GridView::setRightMargin(int pixels)
{
    // Space kept free at the viewport's right edge for the fixed column drawn over it.
    if (pixels == m_rightMargin)
        return;
    m_rightMargin = pixels;
    updateGeometries();
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    // setViewportMargins and fitColumns lead back here, so m_placing stops the recursion; m_grid
    // is cleared by detachGrid during teardown.
    if (m_placing || !m_grid)
        return;
    m_placing = true;
    const QMargins m = viewportMargins();
    if (m.right() != m_rightMargin)
        setViewportMargins(m.left(), m.top(), m_rightMargin, m.bottom());
    m_grid->fitColumns();
    m_placing = false;
}

void GridView::focusOutEvent(QFocusEvent* event)
{
    // Leaving the grid or clicking in it ends the current search.
    m_search.clear();
    QTableView::focusOutEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    m_search.clear();
    QTableView::mousePressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// DataGrid

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent)
    , m_proxy(new GridProxy(this))
    , m_view(new GridView(this))
    , m_header(new FilterHeader(m_view))
    , m_footer(new FooterBar(m_view, this))
{
    m_view->setObjectName(QStringLiteral("grid"));
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_proxy);
    // The delegate looks up the definition per column through the proxy, so it follows every
    // remap.
    m_view->setItemDelegate(new GridDelegate(
        [this](const QModelIndex& i) { return m_proxy->definition(i.column()); }, m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // No editing until setReadOnly(false) turns on the edit triggers.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The grid sorts through its own handler (per-column sortable flags, sort kept by field);
    // QTableView's switch would also hide the header's arrow, so it is put back.
    m_view->setSortingEnabled(false);
    m_header->setSortIndicatorShown(true);
    // Qt's default least column width is the font's widest glyph, several hundred pixels in
    // some fonts: narrow columns would be forced wide and a stretched one never shrinks.
    m_header->setMinimumSectionSize(kLeastColumnWidth);
    // Fixed row heights keep the view fast on long lists: no row is ever measured.
    QHeaderView* rows = m_view->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is one font line plus 8 px.
    rows->setDefaultSectionSize(fontMetrics().height() + 8);

    m_footer->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    setFocusProxy(m_view);

    m_summaryTimer.setSingleShot(true);
    // A zero-interval single shot: all changes made in one pass of the event loop lead to one
    // computation.
    m_summaryTimer.setInterval(0);
    connect(&m_summaryTimer, &QTimer::timeout, this, [this] { computeSummaries(); });
    m_filterTimer.setSingleShot(true);
    // Typed filters wait 250 ms after the last key; Return, Down and Escape commit at once.
    m_filterTimer.setInterval(250);
    connect(&m_filterTimer, &QTimer::timeout, this, &DataGrid::applyEditorFilters);

    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        applyState();
        scheduleSummaries();
        // After a reset the first row becomes current when there is none, so keyboard use starts
        // on a row.
        if (!m_view->currentIndex().isValid() && rowCount() > 0)
            setCurrentRow(0);
    });
    connect(m_proxy, &QAbstractItemModel::columnsInserted, this, &DataGrid::applyState);
    connect(m_proxy, &QAbstractItemModel::columnsRemoved, this, &DataGrid::applyState);
    connect(m_proxy, &QAbstractItemModel::columnsMoved, this, &DataGrid::applyState);
    connect(m_proxy, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
        if (o == Qt::Horizontal)
            applyState();
    });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] {
        scheduleSummaries();
        if (!m_view->currentIndex().isValid() && rowCount() > 0)
            setCurrentRow(0);
    });
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &DataGrid::scheduleSummaries);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &DataGrid::scheduleSummaries);
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, &DataGrid::scheduleSummaries);

    connect(m_header, &QHeaderView::sortIndicatorChanged, this, &DataGrid::onSortIndicatorChanged);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        m_footer->update();
        // Programmatic resizes (m_applying) are not saved; the user's width goes into the state of
        // that field.
        if (m_applying || size <= 0)
            return;
        const QString field = m_proxy->fieldOf(logical);
        for (ColumnState& s : m_state) {
            if (s.field == field)
                s.width = size;
        }
        // The stretch column then takes up whatever width the change freed or used.
        fitStretch();
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        m_footer->update();
        if (m_applying)
            return;
        // The new order is read back from the header into m_state.
        captureState();
        emit layoutChangedByUser();
    });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Editors and totals are placed in viewport coordinates, so they follow the horizontal
        // scroll.
        m_header->placeEditors();
        m_footer->update();
    });
    connect(m_header, &FilterHeader::filterEdited, this, [this] { m_filterTimer.start(); });
    connect(m_header, &FilterHeader::filterCommitted, this, &DataGrid::applyEditorFilters);
    connect(m_header, &FilterHeader::leaveDown, this, [this] {
        m_view->setFocus(Qt::OtherFocusReason);
        if (!m_view->currentIndex().isValid() && rowCount() > 0)
            setCurrentRow(0);
    });

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentRowChanged(current.isValid() ? sourceRow(current.row()) : -1); });
    connect(m_view, &QAbstractItemView::activated, this,
            [this](const QModelIndex& i) { emit rowActivated(sourceRow(i.row())); });

    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        // One checkable entry per column in layout order, hidden ones included, followed by the
        // chooser.
        for (const GridColumn& c : columnsInViewOrder()) {
            QAction* a = menu.addAction(c.caption.isEmpty() ? c.field : c.caption);
            a->setCheckable(true);
            a->setChecked(isColumnVisible(c.field));
            const QString field = c.field;
            connect(a, &QAction::toggled, this, [this, field](bool on) { setColumnVisible(field, on); });
        }
        menu.addSeparator();
        menu.addAction(QStringLiteral("Kolon Gizle/Göster..."), this, &DataGrid::showColumnChooser);
        menu.exec(m_header->mapToGlobal(pos));
    });
}

DataGrid::~DataGrid()
{
    // Stops the view from calling back into a grid that is being destroyed.
    m_view->detachGrid();
}

void DataGrid::setModel(QAbstractItemModel* model)
{
    m_model = model;
    m_proxy->setSourceModel(model);
    // With automatic columns the state is rebuilt from the new model's headers; a designed grid
    // keeps its state.
    if (m_autoColumns)
        m_state = designedState();
    applyState();
    scheduleSummaries();
    // The first row becomes current whenever the new model has rows.
    if (rowCount() > 0)
        setCurrentRow(0);
}

QAbstractItemModel* DataGrid::model() const
{
    return m_model;
}

QSortFilterProxyModel* DataGrid::proxy() const
{
    return m_proxy;
}

QTableView* DataGrid::view() const
{
    return m_view;
}

void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    // The proxy drops its filters with the old columns; the boxes must not claim otherwise.
    for (int c = 0; c < m_header->count(); ++c) {
        if (QLineEdit* e = m_header->editor(c))
            e->clear();
    }
    // An empty list means automatic columns from the model's headers.
    m_autoColumns = columns.isEmpty();
    m_proxy->setColumns(columns);
    // Order, widths and visibility go back to the design; a saved layout must be restored again
    // afterwards.
    m_state = designedState();
    applyState();
}

QList<GridColumn> DataGrid::columns() const
{
    return m_proxy->columns();
}

const GridColumn* DataGrid::column(const QString& field) const
{
    for (const GridColumn& c : m_proxy->columns()) {
        if (fieldKey(c.field) == fieldKey(field))
            return &c;
    }
    return nullptr;
}

void DataGrid::setReadOnly(bool on)
{
    m_proxy->setReadOnly(on);
    // Editing may start by double click, F2, any key or a click on the selected cell.
    m_view->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

bool DataGrid::isReadOnly() const
{
    return m_proxy->isReadOnly();
}

// ---- layout state

int DataGrid::defaultWidth(const GridColumn& column) const
{
    const QFontMetrics fm = fontMetrics();
    // The caption's width plus 28, widened to fit a sample value of the format plus 16, and never
    // below 50. E.g. a caption of 40 px on a money column whose sample measures 80 px gives
    // max(68, 96) = 96.
    int width = fm.horizontalAdvance(column.caption.isEmpty() ? column.field : column.caption) + 28;
    switch (column.format) {
    case ColumnFormat::Money: width = qMax(width, fm.horizontalAdvance(QStringLiteral("0.000.000,00 ")) + 16); break;
    case ColumnFormat::Quantity: width = qMax(width, fm.horizontalAdvance(QStringLiteral("000.000 ")) + 16); break;
    case ColumnFormat::Date: width = qMax(width, fm.horizontalAdvance(QStringLiteral("00.00.0000")) + 16); break;
    case ColumnFormat::DateTime: width = qMax(width, fm.horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 16); break;
    default: break;
    }
    return qMax(width, 50);
}

QList<DataGrid::ColumnState> DataGrid::designedState() const
{
    QList<ColumnState> state;
    // One state per definition in definition order, with the designed width and visibility.
    for (const GridColumn& c : m_proxy->columns())
        state.append({c.field, c.width, c.visible});
    return state;
}

void DataGrid::captureState()
{
    QList<ColumnState> ordered;
    // The order follows the header's visual order.
    for (int v = 0; v < m_header->count(); ++v) {
        const QString field = m_proxy->fieldOf(m_header->logicalIndex(v));
        for (const ColumnState& s : std::as_const(m_state)) {
            if (!field.isEmpty() && s.field == field)
                ordered.append(s);
        }
    }
    // Columns the model does not have just now keep their settings, at the end.
    for (const ColumnState& s : std::as_const(m_state)) {
        // States for fields the model lacks at the moment stay, at the end, so a later model
        // brings them back.
        if (m_proxy->columnOfField(s.field) < 0)
            ordered.append(s);
    }
    m_state = ordered;
}

void DataGrid::applyState()
{
    if (!m_proxy->sourceModel())
        return;
    if (m_autoColumns) {
        // Model columns that came since keep their place at the end.
        for (const ColumnState& d : designedState()) {
            if (std::none_of(m_state.cbegin(), m_state.cend(), [&](const ColumnState& s) { return s.field == d.field; }))
                m_state.append(d);
        }
    }
    // Raised while the header is rearranged, so its resize, move and sort signals are not taken as
    // the user's.
    m_applying = true;
    for (int c = 0; c < m_proxy->columnCount(); ++c) {
        // Columns without a definition are never shown.
        if (!m_proxy->definition(c))
            m_header->setSectionHidden(c, true);
    }
    int visual = 0;
    for (const ColumnState& s : std::as_const(m_state)) {
        const int c = m_proxy->columnOfField(s.field);
        const GridColumn* def = m_proxy->definition(c);
        if (c < 0 || !def)
            continue;
        const int from = m_header->visualIndex(c);
        // Each state's column moves to the next visual slot; columns without a state end up after
        // them.
        if (from != visual)
            m_header->moveSection(from, visual);
        ++visual;
        m_header->setSectionHidden(c, false);
        // A width of 0 means the default width for the column.
        m_header->resizeSection(c, s.width > 0 ? s.width : defaultWidth(*def));
        m_header->setSectionHidden(c, !s.visible);
    }
    if (const int c = m_proxy->columnOfField(m_fixedField); c >= 0)
        m_header->setSectionHidden(c, true);
    // Column numbers may have changed, so the sort is applied again by field.
    syncSortIndicator();
    m_applying = false;
    fitColumns();
    // Editors are rebuilt once the sections have settled.
    m_header->rebuild();
    m_footer->update();
    scheduleSummaries();
}

void DataGrid::setColumnVisible(const QString& field, bool visible)
{
    for (ColumnState& s : m_state) {
        // An unknown field or an unchanged visibility does nothing and emits nothing.
        if (fieldKey(s.field) == fieldKey(field) && s.visible != visible) {
            s.visible = visible;
            applyState();
            emit layoutChangedByUser();
        }
    }
}

bool DataGrid::isColumnVisible(const QString& field) const
{
    // The fixed column's section is always hidden in the main view, so its visibility comes from
    // its state.
    if (!m_fixedField.isEmpty() && fieldKey(field) == fieldKey(m_fixedField)) {
        const ColumnState* s = fixedState();
        return s && s->visible && m_proxy->definition(m_proxy->columnOfField(field));
    }
    const int c = m_proxy->columnOfField(field);
    return c >= 0 && m_proxy->definition(c) && !m_header->isSectionHidden(c);
}

QList<GridColumn> DataGrid::columnsInViewOrder() const
{
    QList<GridColumn> out;
    // State order, hidden columns included; states whose field has no definition are left out.
    for (const ColumnState& s : m_state) {
        if (const GridColumn* c = column(s.field))
            out.append(*c);
    }
    return out;
}

QList<GridColumn> DataGrid::visibleColumnsInViewOrder() const
{
    QList<GridColumn> out;
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (m_header->isSectionHidden(logical))
            continue;
        if (const GridColumn* def = m_proxy->definition(logical))
            out.append(*def);
    }
    // The fixed column comes last, as it sits at the right edge.
    if (!m_fixedField.isEmpty() && isColumnVisible(m_fixedField))
        out.append(*m_proxy->definition(m_proxy->columnOfField(m_fixedField)));
    return out;
}

const DataGrid::ColumnState* DataGrid::fixedState() const
{
    for (const ColumnState& s : m_state) {
        if (!m_fixedField.isEmpty() && fieldKey(s.field) == fieldKey(m_fixedField))
            return &s;
    }
    return nullptr;
}

void DataGrid::setFixedRightField(const QString& field)
{
    m_fixedField = field;
    if (!m_fixed && !field.isEmpty()) {
        // A second table over the same proxy, laid over the main view's right edge and showing
        // only the fixed column; it is created once and later calls only change the field.
        m_fixed = new QTableView(m_view);
        m_fixed->setObjectName(QStringLiteral("grid_fixed"));
        m_fixed->setModel(m_proxy);
        // With a shared selection model both tables show the same current row.
        m_fixed->setSelectionModel(m_view->selectionModel());
        m_fixed->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_fixed->setSelectionMode(QAbstractItemView::SingleSelection);
        m_fixed->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_fixed->setFocusPolicy(Qt::NoFocus);
        m_fixed->setAlternatingRowColors(true);
        m_fixed->setWordWrap(false);
        m_fixed->setFrameShape(QFrame::NoFrame);
        m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fixed->verticalHeader()->hide();
        m_fixed->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_fixed->verticalHeader()->setDefaultSectionSize(m_view->verticalHeader()->defaultSectionSize());
        m_fixed->horizontalHeader()->setSectionsMovable(false);
        m_fixed->horizontalHeader()->setHighlightSections(false);
        m_fixed->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        // The scroll bars follow each other both ways; setting the value a bar already has emits
        // nothing, so the pair does not loop.
        connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_fixed->verticalScrollBar(), &QScrollBar::setValue);
        connect(m_fixed->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(), &QScrollBar::setValue);
        connect(m_fixed, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { emit rowActivated(sourceRow(i.row())); });
        connect(m_fixed->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            if (m_applying || size <= 0 || m_proxy->fieldOf(logical) != m_fixedField)
                return;
            for (ColumnState& s : m_state) {
                if (fieldKey(s.field) == fieldKey(m_fixedField))
                    s.width = size;
            }
            placeFixed();
        });
    }
    applyState();
}

void DataGrid::setStretchField(const QString& field)
{
    m_stretchField = field;
    fitColumns();
}

void DataGrid::fitColumns()
{
    fitStretch();
    placeFixed();
}

void DataGrid::fitStretch()
{
    // Only when a stretch field is set and shown.
    const int c = m_stretchField.isEmpty() ? -1 : m_proxy->columnOfField(m_stretchField);
    if (c < 0 || m_header->isSectionHidden(c))
        return;
    int used = 0;
    for (int i = 0; i < m_header->count(); ++i) {
        if (i != c && !m_header->isSectionHidden(i))
            used += m_header->sectionSize(i);
    }
    // The viewport width minus every other visible section, at least the minimum. E.g. a 800 px
    // viewport with 500 px of other sections gives 300; with 790 px it gives 24.
    const int width = std::max(m_header->minimumSectionSize(), m_view->viewport()->width() - used);
    if (m_header->sectionSize(c) == width)
        return;
    // Not the user's width: kept out of the saved layout.
    const bool was = m_applying;
    m_applying = true;
    m_header->resizeSection(c, width);
    m_applying = was;
}

void DataGrid::placeFixed()
{
    if (!m_fixed)
        return;
    const int c = m_proxy->columnOfField(m_fixedField);
    const ColumnState* s = fixedState();
    const GridColumn* def = m_proxy->definition(c);
    // The overlay hides and its margin is released when the fixed column is missing, undefined or
    // switched off.
    if (c < 0 || !s || !s->visible || !def) {
        m_fixed->hide();
        m_view->setRightMargin(0);
        return;
    }
    const bool was = m_applying;
    m_applying = true;
    for (int i = 0; i < m_proxy->columnCount(); ++i)
        m_fixed->setColumnHidden(i, i != c);
    const int width = s->width > 0 ? s->width : defaultWidth(*def);
    m_fixed->setColumnWidth(c, width);
    m_applying = was;
    // One pixel more than the column, e.g. 120 gives a margin and overlay 121 wide.
    const int w = width + 1;
    m_view->setRightMargin(w);
    const int headerHeight = m_header->sizeHint().height();
    m_fixed->horizontalHeader()->setFixedHeight(headerHeight);
    const QRect vp = m_view->viewport()->geometry();
    // Placed right of the viewport and raised by the header height, so its own header sits beside
    // the main header.
    m_fixed->setGeometry(vp.right() + 1, vp.top() - headerHeight, w, vp.height() + headerHeight);
    m_fixed->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
    m_fixed->show();
    m_fixed->raise();
}

void DataGrid::showColumnChooser()
{
    ColumnChooser chooser(this, window());
    // Modal: the layout changes while it is open, since every tick applies at once.
    chooser.exec();
}

void DataGrid::resetLayout()
{
    m_state = designedState();
    applyState();
}

bool DataGrid::saveLayout(const QString& fileName, const QString& group) const
{
    QSettings ini(fileName, QSettings::IniFormat);
    // The group is the given name, else the object name, else "DataGrid"; remove(QString()) clears
    // its old keys first.
    ini.beginGroup(group.isEmpty() ? (objectName().isEmpty() ? QStringLiteral("DataGrid") : objectName()) : group);
    ini.remove(QString());
    QStringList fields, widths, visible;
    for (const ColumnState& s : m_state) {
        const int c = m_proxy->columnOfField(s.field);
        // A shown column saves its current width, a hidden or absent one its stored width.
        const int shown = c >= 0 && !m_header->isSectionHidden(c) ? m_header->sectionSize(c) : s.width;
        fields << s.field;
        widths << QString::number(shown);
        visible << QString::number(s.visible ? 1 : 0);
    }
    ini.setValue(QStringLiteral("version"), 1);
    ini.setValue(QStringLiteral("columns"), fields);
    ini.setValue(QStringLiteral("widths"), widths);
    ini.setValue(QStringLiteral("visible"), visible);
    ini.setValue(QStringLiteral("sortField"), sortField());
    ini.setValue(QStringLiteral("sortOrder"), sortOrder() == Qt::DescendingOrder ? QStringLiteral("desc") : QStringLiteral("asc"));
    ini.endGroup();
    ini.sync();
    // false when the file could not be written.
    return ini.status() == QSettings::NoError;
}

bool DataGrid::restoreLayout(const QString& fileName, const QString& group)
{
    if (!QFileInfo::exists(fileName))
        return false;
    QSettings ini(fileName, QSettings::IniFormat);
    const QString name = group.isEmpty() ? (objectName().isEmpty() ? QStringLiteral("DataGrid") : objectName()) : group;
    // A missing file, an unreadable file or no group for this grid leaves the layout untouched.
    if (ini.status() != QSettings::NoError || !ini.childGroups().contains(name))
        return false;
    ini.beginGroup(name);
    const QStringList fields = ini.value(QStringLiteral("columns")).toStringList();
    const QStringList widths = ini.value(QStringLiteral("widths")).toStringList();
    const QStringList visible = ini.value(QStringLiteral("visible")).toStringList();
    const QString sort = ini.value(QStringLiteral("sortField")).toString();
    const bool descending = ini.value(QStringLiteral("sortOrder")).toString() == QStringLiteral("desc");
    ini.endGroup();

    const QList<ColumnState> designed = designedState();
    QList<ColumnState> state;
    for (int i = 0; i < fields.size(); ++i) {
        for (const ColumnState& d : designed) {
            // Only designed fields are taken, in the file's order, and each only once.
            if (d.field != fields[i])
                continue;
            if (std::any_of(state.cbegin(), state.cend(), [&](const ColumnState& s) { return s.field == d.field; }))
                continue;
            // A width that is not a sane number (a damaged file) takes the designed one.
            bool numeric = false;
            int width = widths.value(i).toInt(&numeric);
            if (!numeric || width < kLeastColumnWidth || width > kMostColumnWidth)
                width = 0;
            // A missing visibility counts as visible; only "0" hides.
            state.append({d.field, width, visible.value(i, QStringLiteral("1")) != QStringLiteral("0")});
        }
    }
    // Nothing of the design in it, or nothing left to see: not a layout of this grid.
    if (std::none_of(state.cbegin(), state.cend(), [](const ColumnState& s) { return s.visible; }))
        return false;
    // Columns designed after the file was written show where designed.
    for (const ColumnState& d : designed) {
        if (std::none_of(state.cbegin(), state.cend(), [&](const ColumnState& s) { return s.field == d.field; }))
            state.append(d);
    }
    m_state = state;
    applyState();
    const GridColumn* def = column(sort);
    // The sort comes back only for a sortable column while sorting is on; otherwise any sort is
    // cleared.
    if (def && def->sortable && m_sorting)
        sortBy(sort, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        clearSort();
    return true;
}

// ---- sorting

void DataGrid::setSortingEnabled(bool on)
{
    m_sorting = on;
    // Switching sorting off clears the sort and makes the captions unclickable.
    if (!on)
        clearSort();
    m_header->setSortIndicatorShown(on);
    m_header->setSectionsClickable(on);
}

void DataGrid::sortBy(const QString& field, Qt::SortOrder order)
{
    const GridColumn* def = column(field);
    if (!def || !def->sortable || !m_sorting)
        return;
    // The definition's own spelling is stored, whatever case the caller used.
    m_sortField = def->field;
    m_sortOrder = order;
    syncSortIndicator();
}

void DataGrid::clearSort()
{
    m_sortField.clear();
    syncSortIndicator();
}

QString DataGrid::sortField() const
{
    return m_sortField;
}

Qt::SortOrder DataGrid::sortOrder() const
{
    return m_sortOrder;
}

void DataGrid::onSortIndicatorChanged(int logical, Qt::SortOrder order)
{
    // Changes made while applying state are not the user's.
    if (m_applying)
        return;
    const GridColumn* def = m_proxy->definition(logical);
    if (logical < 0) {
        m_sortField.clear();
    } else if (m_sorting && def && def->sortable) {
        m_sortField = def->field;
        m_sortOrder = order;
    }
    syncSortIndicator();
}

void DataGrid::syncSortIndicator()
{
    const int c = m_proxy->columnOfField(m_sortField);
    // The proxy sorts only when column or order really changed; column -1 returns rows to source
    // order.
    if (m_proxy->sortColumn() != c || (c >= 0 && m_proxy->sortOrder() != m_sortOrder))
        m_proxy->sort(c, m_sortOrder);
    // Blocked so that setting the arrow does not come back through onSortIndicatorChanged.
    const QSignalBlocker block(m_header);
    m_header->setSortIndicator(c, m_sortOrder);
}

// ---- filter row

void DataGrid::setFilterRowVisible(bool on)
{
    m_header->setFilterVisible(on);
    // The header's height has changed, so the view lays its rows out again.
    m_view->doItemsLayout();
}

bool DataGrid::isFilterRowVisible() const
{
    return m_header->isFilterVisible();
}

void DataGrid::setFilterRowHint(const QString& hint)
{
    m_header->setHint(hint);
}

void DataGrid::setFilterText(const QString& field, const QString& text)
{
    // An unknown field is ignored; a known one is filtered at once, without the typing delay.
    if (QLineEdit* e = m_header->editor(m_proxy->columnOfField(field))) {
        e->setText(text);
        applyEditorFilters();
    }
}

QString DataGrid::filterText(const QString& field) const
{
    QLineEdit* e = m_header->editor(m_proxy->columnOfField(field));
    return e ? e->text() : QString();
}

void DataGrid::clearFilter()
{
    for (int c = 0; c < m_header->count(); ++c) {
        if (QLineEdit* e = m_header->editor(c))
            e->clear();
    }
    applyEditorFilters();
}

void DataGrid::focusFilter(const QString& field)
{
    if (!isFilterRowVisible())
        setFilterRowVisible(true);
    if (QLineEdit* e = m_header->editor(m_proxy->columnOfField(field))) {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
    }
}

void DataGrid::applyEditorFilters()
{
    // A pending delayed filter is dropped, since this pass already covers it.
    m_filterTimer.stop();
    QHash<int, QString> texts;
    for (int c = 0; c < m_header->count(); ++c) {
        QLineEdit* e = m_header->editor(c);
        // Only boxes with text, and only for defined columns.
        if (e && !e->text().trimmed().isEmpty() && m_proxy->definition(c))
            texts.insert(c, e->text());
    }
    m_proxy->setFilters(texts);
    scheduleSummaries();
}

// ---- incremental search

void DataGrid::setIncrementalSearchEnabled(bool on)
{
    m_incrementalSearch = on;
    m_view->resetSearch();
}

QString DataGrid::incrementalSearchField() const
{
    return m_searchField;
}

QString DataGrid::incrementalSearchText() const
{
    return m_view->searchText();
}

bool DataGrid::locateByPrefix(const QString& field, const QString& text)
{
    // Matches the first row in the current view order whose shown text starts with the folded
    // text; the incremental search text is left alone.
    const int c = m_proxy->columnOfField(field);
    if (c < 0)
        return false;
    const QString needle = turkishFold(text);
    for (int r = 0; r < rowCount(); ++r) {
        if (turkishFold(m_proxy->index(r, c).data().toString()).startsWith(needle)) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

// ---- summaries

void DataGrid::addSummary(const QString& field, SummaryKind kind, const QString& pattern)
{
    // One summary per field: a new one replaces the old.
    m_summaries.erase(std::remove_if(m_summaries.begin(), m_summaries.end(),
                                     [&](const Summary& s) { return fieldKey(s.field) == fieldKey(field); }),
                      m_summaries.end());
    m_summaries.append({field, kind, pattern, QString(), 0});
    m_footer->show();
    scheduleSummaries();
}

void DataGrid::clearSummaries()
{
    m_summaries.clear();
    m_footer->hide();
    m_footer->setTexts({}, {});
}

void DataGrid::scheduleSummaries()
{
    // Without summaries nothing is scheduled; the dirty flag lets summaryText() compute at once if
    // asked first.
    if (m_summaries.isEmpty())
        return;
    m_summariesDirty = true;
    m_summaryTimer.start();
}

void DataGrid::computeSummaries() const
{
    m_summariesDirty = false;
    QHash<int, QString> texts;
    QHash<int, Qt::Alignment> alignment;
    // Totals cover only the rows that pass the filters.
    const int rows = m_proxy->rowCount();
    for (Summary& s : m_summaries) {
        const int c = m_proxy->columnOfField(s.field);
        const GridColumn* def = m_proxy->definition(c);
        s.value = 0;
        // Count is the number of rows; any other kind adds up the non-null edit values as doubles.
        if (c >= 0 && s.kind == SummaryKind::Count) {
            s.value = rows;
        } else if (c >= 0) {
            for (int r = 0; r < rows; ++r) {
                const QVariant v = m_proxy->index(r, c).data(Qt::EditRole);
                if (!v.isNull())
                    s.value += v.toDouble();
            }
        }
        // The summary's own pattern wins, then ",0" for counts or undefined columns, then the
        // column's pattern, its shared format, ",0" for Int, and two decimals otherwise; an
        // unknown field gets no text and no cell.
        if (c < 0)
            s.text.clear();
        else if (!s.pattern.isEmpty())
            s.text = NumberFormat::formatPattern(s.value, s.pattern);
        else if (s.kind == SummaryKind::Count || !def)
            s.text = NumberFormat::formatPattern(s.value, u",0");
        else if (!def->pattern.isEmpty())
            s.text = NumberFormat::formatPattern(s.value, def->pattern);
        else if (NumberFormat* nf = numberFormatOf(*def))
            s.text = nf->format(s.value);
        else if (def->format == ColumnFormat::Int)
            s.text = NumberFormat::formatPattern(s.value, u",0");
        else
            s.text = NumberFormat::formatPattern(s.value, NumberFormat::displayPatternFor(2));
        if (c >= 0) {
            texts.insert(c, s.text);
            // Only the horizontal part of the column's alignment, since the footer centres
            // vertically itself.
            alignment.insert(c, def ? (cellAlignment(*def) & Qt::AlignHorizontal_Mask) : Qt::AlignLeft);
        }
    }
    m_footer->setTexts(texts, alignment);
}

QString DataGrid::summaryText(const QString& field) const
{
    // Computes at once when an update is pending, so callers see current totals before the timer
    // fires.
    if (m_summariesDirty)
        computeSummaries();
    for (const Summary& s : m_summaries) {
        if (fieldKey(s.field) == fieldKey(field))
            return s.text;
    }
    return QString();
}

double DataGrid::summaryValue(const QString& field) const
{
    if (m_summariesDirty)
        computeSummaries();
    for (const Summary& s : m_summaries) {
        if (fieldKey(s.field) == fieldKey(field))
            return s.value;
    }
    // 0 for a field without a summary.
    return 0;
}

// ---- rows

int DataGrid::rowCount() const
{
    return m_proxy->rowCount();
}

QString DataGrid::displayText(int row, const QString& field) const
{
    const int c = m_proxy->columnOfField(field);
    return c < 0 ? QString() : m_proxy->index(row, c).data(Qt::DisplayRole).toString();
}

QVariant DataGrid::rawValue(int row, const QString& field) const
{
    const int c = m_proxy->columnOfField(field);
    return c < 0 ? QVariant() : m_proxy->index(row, c).data(Qt::EditRole);
}

int DataGrid::sourceRow(int row) const
{
    // -1 for any row outside the view's rows.
    if (row < 0 || row >= rowCount())
        return -1;
    return m_proxy->mapToSource(m_proxy->index(row, 0)).row();
}

int DataGrid::rowOfSource(int sourceRow) const
{
    if (!m_model || sourceRow < 0 || sourceRow >= m_model->rowCount())
        return -1;
    // -1 for a row outside the model, or one the filters hide.
    return m_proxy->mapFromSource(m_model->index(sourceRow, 0)).row();
}

int DataGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    // A row out of range clears the current cell.
    if (row < 0 || row >= rowCount()) {
        m_view->setCurrentIndex(QModelIndex());
        return;
    }
    int column = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : -1;
    // The current column is kept; when none or hidden, the first visible column is used.
    if (column < 0 || m_header->isSectionHidden(column)) {
        const QList<GridColumn> visible = visibleColumnsInViewOrder();
        column = visible.isEmpty() ? 0 : m_proxy->columnOfField(visible.first().field);
    }
    const QModelIndex target = m_proxy->index(row, column);
    m_view->setCurrentIndex(target);
    m_view->scrollTo(target);
}

int DataGrid::currentSourceRow() const
{
    return sourceRow(currentRow());
}

} // namespace ui
