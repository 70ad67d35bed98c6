/*
 * Shows a flat source model as a tree in its own QStandardItemModel, rebuilt from scratch whenever
 * the source reports a change. rebuild reads the key, parent and name columns found by field name,
 * makes one item for each distinct key and hangs it under its parent. It then restores the
 * expanded nodes and the current key that it saved first. Keys are compared as the text that
 * keyText produces. m_building silences selection signals and item edits during a rebuild, and
 * m_writing keeps a name written back by onItemChanged from starting a rebuild.
 */
#include "ui/treelist.h"

#include "ui/lookup.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QSet>
#include <QStandardItemModel>

namespace ui {

namespace {
// Role on each item that holds the source row's key as read from the table.
constexpr int KeyRole = Qt::UserRole + 1;
}

TreeList::TreeList(QWidget* parent)
    : QTreeView(parent)
    , m_tree(new QStandardItemModel(this))
{
    setModel(m_tree);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    header()->setStretchLastSection(true);
    connect(m_tree, &QStandardItemModel::itemChanged, this, &TreeList::onItemChanged);
    // Current-node changes made by rebuild itself are not forwarded; rebuild emits once at its end
    // instead.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_building)
            emit currentKeyChanged(currentKey());
    });
}

QString TreeList::keyText(const QVariant& key)
{
    // Null and invalid keys map to an empty string, which every caller treats as no key.
    if (key.isNull() || !key.isValid())
        return QString();
    bool ok = false;
    const qlonglong n = key.toLongLong(&ok);
    // Whole numbers of any type give their digits, so an integer 5, a double 5.0 and the string
    // "5" are the same key.
    return ok ? QString::number(n) : key.toString();
}

void TreeList::setSourceModel(QAbstractItemModel* model, const QString& keyField, const QString& parentField,
                              const QString& nameField)
{
    // Drops the previous source's connections before taking the new source.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = model;
    m_keyField = keyField;
    m_parentField = parentField;
    m_nameField = nameField;
    if (model) {
        // Any change in the source rebuilds the whole tree, except while onItemChanged is writing
        // a name.
        auto again = [this] {
            if (!m_writing)
                rebuild();
        };
        m_connections << connect(model, &QAbstractItemModel::modelReset, this, again)
                      << connect(model, &QAbstractItemModel::rowsInserted, this, again)
                      << connect(model, &QAbstractItemModel::rowsRemoved, this, again)
                      << connect(model, &QAbstractItemModel::dataChanged, this, again)
                      << connect(model, &QAbstractItemModel::layoutChanged, this, again);
    }
    rebuild();
}

void TreeList::setCaption(const QString& caption)
{
    m_tree->setHorizontalHeaderLabels({caption});
}

void TreeList::setEditable(bool on)
{
    m_editable = on;
    rebuild();
}

void TreeList::rebuild()
{
    // The current key and the keys of expanded nodes are saved before the items are freed, so they
    // can be restored on the new items.
    const QVariant current = currentKey();
    QSet<QString> expanded;
    std::function<void(QStandardItem*)> collect = [&](QStandardItem* parent) {
        for (int r = 0; r < parent->rowCount(); ++r) {
            QStandardItem* it = parent->child(r);
            if (isExpanded(it->index()))
                expanded.insert(keyText(it->data(KeyRole)));
            collect(it);
        }
    };
    collect(m_tree->invisibleRootItem());

    m_building = true;
    const QStringList labels = {m_tree->headerData(0, Qt::Horizontal).toString()};
    m_tree->removeRows(0, m_tree->rowCount());
    // Columns are looked up again on every rebuild. A missing key or name column leaves the tree
    // empty, and a missing parent column puts every node at the top.
    m_keyColumn = Lookup::columnOfField(m_source, m_keyField);
    m_parentColumn = Lookup::columnOfField(m_source, m_parentField);
    m_nameColumn = Lookup::columnOfField(m_source, m_nameField);
    if (m_source && m_keyColumn >= 0 && m_nameColumn >= 0) {
        struct Node {
            QString key;
            QString parent;
            QStandardItem* item;
        };
        QList<Node> nodes;
        QHash<QString, int> byKey;
        const int rows = m_source->rowCount();
        for (int r = 0; r < rows; ++r) {
            const QVariant key = m_source->index(r, m_keyColumn).data(Qt::EditRole);
            const QString k = keyText(key);
            // Rows with an empty key are skipped, and of rows that share a key only the first is
            // shown.
            if (k.isEmpty() || byKey.contains(k))
                continue;
            const QString p = m_parentColumn >= 0 ? keyText(m_source->index(r, m_parentColumn).data(Qt::EditRole)) : QString();
            auto* item = new QStandardItem(m_source->index(r, m_nameColumn).data(Qt::EditRole).toString());
            item->setData(key, KeyRole);
            item->setEditable(m_editable);
            byKey.insert(k, int(nodes.size()));
            nodes.append({k, p, item});
        }
        // A node hangs under its parent unless the parent is empty, -1, unknown, or the
        // chain of parents runs in a circle; then it stands at the top.
        auto atTop = [&](const Node& n) {
            // Follows the parent chain from the node. Suppose A is under B and B is under A: from
            // A the walk finds B, then meets A again in seen, so A stands at the top, and likewise
            // B. A node whose parent is its own key also stands at the top.
            QSet<QString> seen{n.key};
            QString p = n.parent;
            while (true) {
                if (p.isEmpty() || p == QLatin1String("-1") || !byKey.contains(p))
                    return p == n.parent; // only the node's own missing parent puts it at the top
                if (seen.contains(p))
                    return true;
                seen.insert(p);
                p = nodes[byKey.value(p)].parent;
            }
        };
        // Children are appended in source row order, and an item can take children before it is
        // placed itself.
        for (const Node& n : std::as_const(nodes)) {
            if (atTop(n))
                m_tree->appendRow(n.item);
            else
                nodes[byKey.value(n.parent)].item->appendRow(n.item);
        }
    }
    m_tree->setHorizontalHeaderLabels(labels);
    // Saved keys that no longer exist find no item and are skipped.
    for (const QString& k : std::as_const(expanded)) {
        if (QStandardItem* it = itemOf(k))
            setExpanded(it->index(), true);
    }
    m_building = false;
    // When the saved key is gone and no node was current, the first top-level node becomes
    // current.
    if (!setCurrentKey(current) && m_tree->rowCount() > 0 && current.isNull())
        setCurrentIndex(m_tree->index(0, 0));
    // Emitted even when the key is unchanged, so listeners always see the state after a rebuild.
    emit currentKeyChanged(currentKey());
}

QStandardItem* TreeList::itemOf(const QVariant& key) const
{
    const QString k = keyText(key);
    if (k.isEmpty())
        return nullptr;
    // Depth-first search in tree order, linear in the number of nodes.
    std::function<QStandardItem*(QStandardItem*)> find = [&](QStandardItem* parent) -> QStandardItem* {
        for (int r = 0; r < parent->rowCount(); ++r) {
            QStandardItem* it = parent->child(r);
            if (keyText(it->data(KeyRole)) == k)
                return it;
            if (QStandardItem* deeper = find(it))
                return deeper;
        }
        return nullptr;
    };
    return find(m_tree->invisibleRootItem());
}

QVariant TreeList::currentKey() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.data(KeyRole) : QVariant();
}

bool TreeList::setCurrentKey(const QVariant& key)
{
    QStandardItem* it = itemOf(key);
    if (!it)
        return false;
    setCurrentIndex(it->index());
    scrollTo(it->index());
    return true;
}

int TreeList::sourceRowOfKey(const QVariant& key) const
{
    const QString k = keyText(key);
    // Scans the source rows in order and returns the first whose key text matches, or -1.
    if (!m_source || k.isEmpty() || m_keyColumn < 0)
        return -1;
    for (int r = 0; r < m_source->rowCount(); ++r) {
        if (keyText(m_source->index(r, m_keyColumn).data(Qt::EditRole)) == k)
            return r;
    }
    return -1;
}

int TreeList::currentSourceRow() const
{
    return sourceRowOfKey(currentKey());
}

void TreeList::editCurrent()
{
    // Ignored when nothing is current or the tree is read-only.
    if (currentIndex().isValid() && m_editable)
        edit(currentIndex());
}

QString TreeList::nodeName(const QVariant& key) const
{
    QStandardItem* it = itemOf(key);
    return it ? it->text() : QString();
}

QVariant TreeList::nodeParent(const QVariant& key) const
{
    QStandardItem* it = itemOf(key);
    if (!it)
        return QVariant();
    // A top-level node answers a null QVariant of type Int. That value is valid, unlike the
    // invalid QVariant returned for an unknown key.
    return it->parent() ? it->parent()->data(KeyRole) : QVariant(QMetaType(QMetaType::Int));
}

int TreeList::topLevelCount() const
{
    return m_tree->rowCount();
}

void TreeList::onItemChanged(QStandardItem* item)
{
    // Text changes made by rebuild, or by the revert below, are not edits to write back.
    if (m_building || !m_source || m_nameColumn < 0)
        return;
    const int row = sourceRowOfKey(item->data(KeyRole));
    if (row < 0)
        return;
    const QModelIndex target = m_source->index(row, m_nameColumn);
    // A name that has not changed is not written, which also covers item changes other than to its
    // text.
    if (target.data(Qt::EditRole).toString() == item->text())
        return;
    // The node already shows the new name: no rebuild while the table takes it, which would
    // free the item whose change is still being delivered.
    bool ok = false;
    {
        const QScopedValueRollback writing(m_writing, true);
        // An empty name is written as NULL.
        ok = m_source->setData(target, item->text().isEmpty() ? QVariant() : QVariant(item->text()), Qt::EditRole);
    }
    // When the table refuses the value, the item shows the table's name again, and m_building
    // keeps that change from coming back here.
    if (!ok) {
        m_building = true;
        item->setText(target.data(Qt::EditRole).toString());
        m_building = false;
    }
}

} // namespace ui
