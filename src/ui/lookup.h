#pragma once
#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVariant>

class QAbstractItemModel;
class QStandardItemModel;

namespace ui {

// Key-to-name pairs for look-up boxes and grid columns that store a key and show a name:
// either a fixed list or two columns of a model (a DataSetModel found by field names).
class Lookup : public QObject {
    Q_OBJECT
public:
    explicit Lookup(QObject* parent = nullptr);
    Lookup(const QList<QPair<QVariant, QString>>& items, QObject* parent = nullptr);

    // Columns found by field name: headerData(c, Horizontal, Qt::UserRole).
    void setModel(QAbstractItemModel* model, const QString& keyField, const QString& nameField);
    void setModel(QAbstractItemModel* model, int keyColumn, int nameColumn);
    void setItems(const QList<QPair<QVariant, QString>>& items);

    QAbstractItemModel* model() const { return m_model; }
    int keyColumn() const;
    int nameColumn() const;

    int count() const;
    QVariant keyAt(int row) const;
    QString nameAt(int row) const;
    // -1 when the key is NULL or not in the list.
    int rowOf(const QVariant& key) const;
    QString nameOf(const QVariant& key) const;

    // Column of a model by its field name, -1 when absent.
    static int columnOfField(const QAbstractItemModel* model, const QString& field);

signals:
    // The rows changed: names shown for keys may have changed.
    void changed();

private:
    void attach(QAbstractItemModel* model);
    void invalidate();
    static QString keyText(const QVariant& key);

    QPointer<QAbstractItemModel> m_model;
    QStandardItemModel* m_items = nullptr;
    QString m_keyField;
    QString m_nameField;
    mutable int m_keyColumn = 0;
    mutable int m_nameColumn = 1;
    mutable QHash<QString, int> m_rowOfKey;
    mutable bool m_dirty = true;
};

} // namespace ui
