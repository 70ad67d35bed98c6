/*
 * Maps keys to rows and names over a model: either one the caller supplies, or this object's own
 * two-column QStandardItemModel built from fixed pairs. Any structural or data signal from the
 * attached model only marks the cache dirty and emits changed. rowOf rebuilds the key-to-row hash
 * on its next call, first re-resolving the columns by field name when names were given. keyColumn
 * and nameColumn call rowOf, so keyAt and nameAt always read the current columns.
 */
#include "ui/lookup.h"

#include <QStandardItemModel>

namespace ui {

Lookup::Lookup(QObject* parent)
    : QObject(parent)
{
}

Lookup::Lookup(const QList<QPair<QVariant, QString>>& items, QObject* parent)
    : QObject(parent)
{
    setItems(items);
}

int Lookup::columnOfField(const QAbstractItemModel* model, const QString& field)
{
    if (!model)
        return -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        // Field names come from the UserRole header data and match case-insensitively, so "ID"
        // finds "id"; the first matching column wins.
        if (model->headerData(c, Qt::Horizontal, Qt::UserRole).toString().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void Lookup::attach(QAbstractItemModel* model)
{
    // Drops only this object's connections, so other receivers on a shared model keep theirs.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &Lookup::invalidate);
        connect(model, &QAbstractItemModel::layoutChanged, this, &Lookup::invalidate);
        connect(model, &QAbstractItemModel::rowsInserted, this, &Lookup::invalidate);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &Lookup::invalidate);
        connect(model, &QAbstractItemModel::rowsMoved, this, &Lookup::invalidate);
        connect(model, &QAbstractItemModel::columnsInserted, this, &Lookup::invalidate);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &Lookup::invalidate);
        connect(model, &QAbstractItemModel::dataChanged, this, &Lookup::invalidate);
    }
    invalidate();
}

void Lookup::setModel(QAbstractItemModel* model, const QString& keyField, const QString& nameField)
{
    m_keyField = keyField;
    m_nameField = nameField;
    attach(model);
}

void Lookup::setModel(QAbstractItemModel* model, int keyColumn, int nameColumn)
{
    // With no field names, rowOf never overwrites the fixed columns set here.
    m_keyField.clear();
    m_nameField.clear();
    m_keyColumn = keyColumn;
    m_nameColumn = nameColumn;
    attach(model);
}

void Lookup::setItems(const QList<QPair<QVariant, QString>>& items)
{
    if (!m_items)
        m_items = new QStandardItemModel(this);
    // The same model is reused, so a combo already showing it stays attached. clear() also drops
    // the column count, hence setColumnCount.
    m_items->clear();
    m_items->setColumnCount(2);
    for (const auto& [key, name] : items) {
        auto* k = new QStandardItem;
        k->setData(key, Qt::EditRole);
        m_items->appendRow({k, new QStandardItem(name)});
    }
    setModel(m_items, 0, 1);
}

void Lookup::invalidate()
{
    m_dirty = true;
    emit changed();
}

int Lookup::keyColumn() const
{
    rowOf(QVariant()); // resolves the columns
    return m_keyColumn;
}

int Lookup::nameColumn() const
{
    rowOf(QVariant());
    return m_nameColumn;
}

int Lookup::count() const
{
    return m_model ? m_model->rowCount() : 0;
}

QVariant Lookup::keyAt(int row) const
{
    return m_model ? m_model->index(row, keyColumn()).data(Qt::EditRole) : QVariant();
}

QString Lookup::nameAt(int row) const
{
    return m_model ? m_model->index(row, nameColumn()).data(Qt::DisplayRole).toString() : QString();
}

QString Lookup::keyText(const QVariant& key)
{
    // Keys arrive as int, qint64 or double depending on the column type; compare them as text.
    bool ok = false;
    const double d = key.toDouble(&ok);
    // Int 5, qint64 5 and double 5.0 all give "5", and the string "5" is returned as is, so all
    // four find the same row. Precision 17 keeps distinct doubles distinct.
    if (ok && key.typeId() != QMetaType::QString)
        return QString::number(d, 'g', 17);
    return key.toString();
}

int Lookup::rowOf(const QVariant& key) const
{
    if (m_dirty) {
        m_dirty = false;
        m_rowOfKey.clear();
        if (!m_keyField.isEmpty()) {
            m_keyColumn = columnOfField(m_model, m_keyField);
            m_nameColumn = columnOfField(m_model, m_nameField);
        }
        if (m_model && m_keyColumn >= 0) {
            const int rows = m_model->rowCount();
            m_rowOfKey.reserve(rows);
            // Walks from the last row up, so with a duplicate key the earlier row's insert
            // overwrites the later one and the first row wins.
            for (int r = rows - 1; r >= 0; --r)
                m_rowOfKey.insert(keyText(m_model->index(r, m_keyColumn).data(Qt::EditRole)), r);
        }
    }
    // Checked after the rebuild, so rowOf(QVariant()) still refreshes the cache; keyColumn and
    // nameColumn rely on this.
    if (key.isNull())
        return -1;
    return m_rowOfKey.value(keyText(key), -1);
}

QString Lookup::nameOf(const QVariant& key) const
{
    const int row = rowOf(key);
    return row < 0 ? QString() : nameAt(row);
}

} // namespace ui
