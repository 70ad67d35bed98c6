/*
 * Gives report sources name lookups on top of index access, an in-memory source built from lists
 * or maps, and a registry that finds bound sources by name without regard to case.
 */
#include "report/datasource.h"

#include <algorithm>

namespace report {

int DataSource::fieldIndex(const QString& name) const
{
    // A linear scan; when two names differ only in case, the first one wins.
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DataSource::value(int row, const QString& field) const
{
    const int index = fieldIndex(field);
    // An unknown field or a row outside 0..rowCount-1 gives an invalid QVariant.
    if (index < 0 || row < 0 || row >= rowCount())
        return {};
    return value(row, index);
}

MemorySource::MemorySource(QStringList fields, QList<QVariantList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows))
{
}

std::shared_ptr<MemorySource> MemorySource::fromMaps(const QList<QVariantMap>& rows)
{
    auto source = std::make_shared<MemorySource>();
    QHash<QString, int> seen;
    // QVariantMap iterates in key order, so rows {b, a} then {c} give fields a, b, c, and the
    // second row becomes [invalid, invalid, 3].
    for (const QVariantMap& row : rows)
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (!seen.contains(it.key())) {
                seen.insert(it.key(), int(source->fields_.size()));
                source->fields_.append(it.key());
            }
    for (const QVariantMap& row : rows) {
        QVariantList values(source->fields_.size());
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            values[seen.value(it.key())] = it.value();
        source->rows_.append(std::move(values));
    }
    return source;
}

void MemorySource::appendRow(QVariantList row)
{
    rows_.append(std::move(row));
}

QVariant MemorySource::value(int row, int field) const
{
    if (row < 0 || row >= rows_.size() || field < 0)
        return {};
    const QVariantList& r = rows_.at(row);
    // Rows shorter than the field list answer invalid for the missing fields.
    return field < r.size() ? r.at(field) : QVariant();
}

void SourceRegistry::bind(const QString& name, std::shared_ptr<DataSource> source)
{
    if (!source) {
        unbind(name);
        return;
    }
    // Names that differ only in case share a key, so binding replaces the earlier source and its
    // spelling.
    map_.insert(name.toUpper(), {name, std::move(source)});
}

void SourceRegistry::unbind(const QString& name)
{
    map_.remove(name.toUpper());
}

std::shared_ptr<DataSource> SourceRegistry::find(const QString& name) const
{
    const auto it = map_.constFind(name.toUpper());
    return it == map_.cend() ? nullptr : it->second;
}

QStringList SourceRegistry::names() const
{
    QStringList out;
    for (const auto& entry : map_)
        out.append(entry.first);
    // Sorted because the hash's order is arbitrary.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

} // namespace report
