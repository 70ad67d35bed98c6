#pragma once
#include <QPointer>
#include <QTreeView>
#include <QVariant>

class QAbstractItemModel;
class QStandardItem;
class QStandardItemModel;

namespace ui {

// A tree over a flat table of (key, parent key, name) rows, such as the group tables. A row is
// at the top when its parent is NULL, -1 or a key that is not in the table (so no row is ever
// lost from sight); children keep the table's order. Names edited in the tree go back to the
// table through setData(Qt::EditRole). The tree follows the table's changes.
class TreeList : public QTreeView {
    Q_OBJECT
public:
    explicit TreeList(QWidget* parent = nullptr);

    // Columns found by field name: headerData(c, Horizontal, Qt::UserRole).
    void setSourceModel(QAbstractItemModel* model, const QString& keyField, const QString& parentField,
                        const QString& nameField);
    QAbstractItemModel* sourceModel() const { return m_source; }
    void setCaption(const QString& caption);
    void setEditable(bool on);
    bool isEditable() const { return m_editable; }

    // Keys and rows of the table.
    QVariant currentKey() const;
    bool setCurrentKey(const QVariant& key);
    int currentSourceRow() const;
    int sourceRowOfKey(const QVariant& key) const;
    // Opens the name editor of the current node.
    void editCurrent();

    // The tree as it stands, for checks: the name of a key's node and its parent node's key
    // (NULL for a top-level node); an invalid QVariant for an unknown key.
    QString nodeName(const QVariant& key) const;
    QVariant nodeParent(const QVariant& key) const;
    int topLevelCount() const;

    // Rebuilds from the table, keeping the current node and the expanded ones.
    void rebuild();

signals:
    // NULL when no node is current.
    void currentKeyChanged(const QVariant& key);

private:
    QStandardItem* itemOf(const QVariant& key) const;
    void onItemChanged(QStandardItem* item);
    static QString keyText(const QVariant& key);

    QStandardItemModel* m_tree;
    QPointer<QAbstractItemModel> m_source;
    int m_keyColumn = -1;
    int m_parentColumn = -1;
    int m_nameColumn = -1;
    QString m_keyField, m_parentField, m_nameField;
    bool m_editable = true;
    bool m_building = false;
    bool m_writing = false;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace ui
