#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace report {

// What the engine reads a report's rows through. Field indexes are resolved once per
// render, so value() is called with an index, never with a name.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // The row the program rests on; fields printed outside a data band come from it.
    virtual int currentRow() const { return 0; }

    // Case-insensitive, because the database answers upper case while templates are typed freely.
    int fieldIndex(const QString& name) const;
    QVariant value(int row, const QString& field) const;
};

class MemorySource : public DataSource {
public:
    MemorySource() = default;
    MemorySource(QStringList fields, QList<QVariantList> rows);
    // Fields are the keys in order of first appearance.
    static std::shared_ptr<MemorySource> fromMaps(const QList<QVariantMap>& rows);

    void appendRow(QVariantList row);
    void setCurrentRow(int row) { current_ = row; }

    QStringList fieldNames() const override { return fields_; }
    int rowCount() const override { return int(rows_.size()); }
    QVariant value(int row, int field) const override;
    int currentRow() const override { return current_; }

private:
    QStringList fields_;
    QList<QVariantList> rows_;
    int current_ = 0;
};

// Names the templates refer to ("F1", "R1".., "Fr_FU") mapped to the rows a window bound.
class SourceRegistry {
public:
    void bind(const QString& name, std::shared_ptr<DataSource> source);
    void unbind(const QString& name);
    void clear() { map_.clear(); }
    std::shared_ptr<DataSource> find(const QString& name) const;
    QStringList names() const;
    bool isEmpty() const { return map_.isEmpty(); }

private:
    // Key is the upper-cased name; value keeps the spelling it was bound with.
    QHash<QString, std::pair<QString, std::shared_ptr<DataSource>>> map_;
};

} // namespace report
