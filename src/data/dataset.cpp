/*
 * Implements DataSet, an in-memory cache of the rows of one select statement with the states
 * Inactive, Browse, Edit and Insert, plus the keyed-reading helpers. open() prepares the select
 * (kept in m_select), binds its parameters by name through bindFor and fetches a first block;
 * setCurrentRow, locate, last and append fetch further rows on demand. Edits change the cached row
 * and mark dirty columns; post() writes them with the caller's insert, update or delete SQL, or
 * with statements built from m_table and m_keyField and kept in m_generated. A detail DataSet
 * follows its master through signals and reopens when the master's key changes. A closing database
 * drops every prepared statement, and a transaction that ends stops the cursor.
 */
#include "dataset.h"
#include "datasetkeys.h"

#include "database.h"
#include "dberror.h"
#include "transaction.h"

#include <QRegularExpression>

namespace data {

namespace {
// Keyed reading keeps its state on the object (datasetkeys.h).
constexpr const char* kKeysProperty = "rz_keys";
constexpr const char* kKeyPosProperty = "rz_keyPos";
} // namespace

// Closed first because the next open() expands ":RZ_KEYS" into a different statement text; reading
// starts at the first key.
void setKeys(DataSet* ds, const QList<int>& keys)
{
    if (ds->isOpen())
        ds->close();
    ds->setProperty(kKeysProperty, QVariant::fromValue(keys));
    ds->setProperty(kKeyPosProperty, 0);
}

void clearKeys(DataSet* ds)
{
    // Without keys nothing is closed.
    if (!ds->property(kKeysProperty).isValid())
        return;
    if (ds->isOpen())
        ds->close();
    ds->setProperty(kKeysProperty, QVariant());
    ds->setProperty(kKeyPosProperty, QVariant());
}

namespace {

// A null and a non-null value always differ, and two nulls are equal; otherwise QVariant's own
// comparison decides.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

QString quoteIdent(const QString& name)
{
    // Upper-case plain names pass unchanged; anything else is quoted with inner quotes doubled:
    // my"tab becomes "my""tab".
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

} // namespace

DataSet::DataSet(Database* db, Transaction* tr, QObject* parent) : QObject(parent), m_db(db), m_tr(tr)
{
    // Goes through setTransaction so the aboutToEnd connection is made.
    setTransaction(tr);
    if (m_db)
        connect(m_db, &Database::aboutToClose, this, [this] {
            close();
            m_select.reset();
            m_insertStmt.reset();
            m_updateStmt.reset();
            m_deleteStmt.reset();
            m_refreshStmt.reset();
            m_genStmt.reset();
            m_generated.clear();
        });
}

DataSet::~DataSet() = default;

void DataSet::setTransaction(Transaction* tr)
{
    if (m_tr)
        disconnect(m_tr, nullptr, this, nullptr);
    m_tr = tr;
    // A hard end of the transaction ends the cursor; rows already read stay.
    if (m_tr)
        connect(m_tr, &Transaction::aboutToEnd, this, [this] { stopCursor(); });
}

void DataSet::setSelectSql(const QString& sql)
{
    // The same text keeps both the open rows and the prepared statement.
    if (sql == m_selectSql)
        return;
    if (isOpen())
        close();
    m_selectSql = sql;
    m_select.reset();
}

void DataSet::setTable(const QString& table, const QString& keyField)
{
    m_table = table.toUpper();
    m_keyField = keyField.toUpper();
    // The generated statements named the old table.
    m_generated.clear();
}

// Stored upper-cased; setMaster upper-cases link parameters the same way, so both meet in
// m_params.
void DataSet::setParam(const QString& name, const QVariant& value) { m_params.insert(name.toUpper(), value); }

void DataSet::setMaster(DataSet* master, const QList<Link>& links)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_links = links;
    for (Link& l : m_links) {
        l.param = l.param.toUpper();
        l.masterField = l.masterField.toUpper();
    }
    if (!m_master)
        return;
    // With both this and the master closed nothing happens.
    auto follow = [this] {
        if (isOpen() || (m_master && m_master->isOpen()))
            reopenFromMaster();
    };
    connect(m_master, &DataSet::currentChanged, this, follow);
    connect(m_master, &DataSet::reset, this, follow);
    // afterPost too, so a key the master just got on insert reaches the detail.
    connect(m_master, &DataSet::afterPost, this, follow);
}

void DataSet::reopenFromMaster()
{
    if (!m_master)
        return;
    // A closed master or one on no row closes the detail, so no stale rows stay shown.
    if (!m_master->isOpen() || m_master->currentRow() < 0) {
        if (isOpen())
            close();
        return;
    }
    QVector<QVariant> key;
    for (const Link& l : m_links)
        key.append(m_master->value(l.masterField));
    // An open detail whose master key is unchanged is not read again.
    if (isOpen() && key == m_masterKey)
        return;
    // Pending detail edits are discarded, not posted.
    if (isEditing())
        cancel();
    for (int i = 0; i < m_links.size(); ++i)
        setParam(m_links[i].param, key[i]);
    m_masterKey = key;
    open();
}

void DataSet::requireOpen() const
{
    if (m_state == Inactive)
        throw DbError(QStringLiteral("Veri kümesi açık değil."));
}

void DataSet::requireWritable() const
{
    requireOpen();
    if (m_readOnly)
        throw DbError(QStringLiteral("Veri kümesi salt okunur."));
}

void DataSet::setState(State s)
{
    if (s == m_state)
        return;
    m_state = s;
    emit stateChanged(s);
}

Statement* DataSet::cached(std::unique_ptr<Statement>& slot, const QString& sql)
{
    // Prepared once and reused while valid; a missing or invalid statement is prepared again.
    if (!slot || !slot->isValid())
        slot = std::make_unique<Statement>(m_db, sql);
    return slot.get();
}

void DataSet::open()
{
    if (!m_tr)
        throw DbError(QStringLiteral("Veri kümesinin işlemi (transaction) yok."));
    if (isOpen()) {
        if (isEditing())
            cancel();
        stopCursor();
    }
    // Keyed reading (datasetkeys.h): a whole block of key parameters, so the statement is
    // prepared once.
    const bool keyed = property(kKeysProperty).isValid();
    // Example: m_fetchBlock 3 turns ":RZ_KEYS" into ":RZ_K1, :RZ_K2, :RZ_K3"; a block of 0 or less
    // still gives one mark.
    QString sql = m_selectSql;
    if (keyed) {
        QStringList marks;
        for (int i = 1; i <= std::max(1, m_fetchBlock); ++i)
            marks << QStringLiteral(":RZ_K%1").arg(i);
        sql.replace(QLatin1String(":RZ_KEYS"), marks.join(QStringLiteral(", ")));
    }
    // A different text, for example after the block size changed, needs a new statement.
    if (m_select && m_select->sql() != sql)
        m_select.reset();
    Statement* st = cached(m_select, sql);
    // The field list is renewed when its count changes; with duplicate names the first one wins in
    // the index.
    if (m_fields.isEmpty() || m_fields.size() != st->fields().size()) {
        m_fields = st->fields();
        m_fieldIndex.clear();
        for (int i = 0; i < m_fields.size(); ++i)
            if (!m_fieldIndex.contains(m_fields[i].name.toUpper()))
                m_fieldIndex.insert(m_fields[i].name.toUpper(), i);
    }
    // The master key is taken from the bound parameters, so reopenFromMaster sees it as unchanged.
    if (m_master) {
        m_masterKey.clear();
        for (const Link& l : m_links)
            m_masterKey.append(m_params.value(l.param));
    }
    // Keyed reading binds and opens the cursor per block inside fetchRows.
    if (!keyed) {
        st->bind(m_tr, bindFor(st, {}, {}));
        st->openCursor(m_tr);
    }
    emit aboutToReset();
    setProperty(kKeyPosProperty, 0);
    m_rows.clear();
    m_current = -1;
    m_original.clear();
    m_dirty.clear();
    // Set directly rather than through setState, so stateChanged is emitted once below, after the
    // rows are loaded, even when the state was already Browse.
    m_state = Browse;
    // With m_fetchAll every row is read; otherwise one block.
    fetchRows(m_fetchAll ? -1 : m_fetchBlock);
    m_current = m_rows.isEmpty() ? -1 : 0;
    emit stateChanged(m_state);
    emit reset();
    emit currentChanged(m_current);
}

void DataSet::close()
{
    if (m_state == Inactive)
        return;
    // The cursor is closed before the rows are dropped.
    stopCursor();
    emit aboutToReset();
    m_rows.clear();
    m_current = -1;
    m_original.clear();
    m_dirty.clear();
    m_masterKey.clear();
    setState(Inactive);
    emit reset();
    emit currentChanged(-1);
}

void DataSet::stopCursor()
{
    if (m_select)
        m_select->closeCursor();
}

void DataSet::fetchRows(int limit)
{
    const QVariant keysProperty = property(kKeysProperty);
    // Each round binds up to one block of keys, unused marks as NULL, collects the rows by key and
    // appends them in the order of the key list; keys without a row are skipped. Example: keys 7,
    // 3, 9, 5 and block 3 run as (7, 3, 9) then (5, NULL, NULL). The limit is checked between
    // rounds, so one round can add more rows than it.
    if (keysProperty.isValid()) {
        if (!m_select)
            return;
        const QList<int> keys = keysProperty.value<QList<int>>();
        int pos = property(kKeyPosProperty).toInt();
        const int k = fieldIndex(m_keyField);
        const int block = std::max(1, m_fetchBlock);
        int got = 0;
        while ((limit < 0 || got < limit) && pos < keys.size()) {
            const int n = std::min<int>(block, int(keys.size()) - pos);
            QHash<QString, QVariant> values;
            for (int i = 0; i < block; ++i)
                values.insert(QStringLiteral("RZ_K%1").arg(i + 1), i < n ? QVariant(keys[pos + i]) : QVariant());
            m_select->bind(m_tr, bindFor(m_select.get(), {}, {}, values));
            m_select->openCursor(m_tr);
            QHash<int, QVector<QVariant>> byKey;
            QVector<QVariant> row;
            while (m_select->fetch(row))
                byKey.insert(row.value(k).toInt(), row);
            m_select->closeCursor();
            for (int i = 0; i < n; ++i) {
                const auto it = byKey.constFind(keys[pos + i]);
                if (it != byKey.cend()) {
                    m_rows.append(*it);
                    ++got;
                }
            }
            pos += n;
            setProperty(kKeyPosProperty, pos);
        }
        return;
    }
    // Normal reading stops at the limit or when the cursor has no more rows.
    if (!m_select || !m_select->cursorOpen())
        return;
    QVector<QVariant> row;
    int got = 0;
    while ((limit < 0 || got < limit) && m_select->fetch(row)) {
        m_rows.append(row);
        ++got;
    }
}

bool DataSet::canFetchMore() const
{
    const QVariant keys = property(kKeysProperty);
    if (keys.isValid())
        return m_select && m_state != Inactive && property(kKeyPosProperty).toInt() < keys.value<QList<int>>().size();
    return m_select && m_select->cursorOpen();
}

void DataSet::fetchMore(int rows)
{
    const int first = rowCount();
    fetchRows(rows);
    // rowsFetched gives the first and last index of the new rows, only when there are any.
    if (rowCount() > first)
        emit rowsFetched(first, rowCount() - 1);
}

void DataSet::fetchAllRows()
{
    if (canFetchMore())
        fetchMore(-1);
}

void DataSet::refresh()
{
    requireOpen();
    if (isEditing())
        cancel();
    const int k = fieldIndex(m_keyField);
    // The current row's key is remembered; after reopening locate finds it, else the old index is
    // kept within bounds: old row 5 of now 3 rows becomes row 2.
    const QVariant key = (k >= 0 && m_current >= 0) ? m_rows[m_current][k] : QVariant();
    const int oldRow = m_current;
    open();
    if (!key.isNull() && !locate(m_keyField, key))
        setCurrentRow(std::min(oldRow, rowCount() - 1));
}

void DataSet::setCurrentRow(int row)
{
    if (m_state == Inactive)
        return;
    // Asking beyond the loaded rows fetches at least a block: 50 rows loaded, block 20, row 80
    // asks for 31 more.
    if (row >= rowCount() && canFetchMore())
        fetchMore(std::max(m_fetchBlock, row - rowCount() + 1));
    // Out of range moves to the nearest row; with no rows the result is -1.
    row = std::clamp(row, m_rows.isEmpty() ? -1 : 0, rowCount() - 1);
    if (row == m_current)
        return;
    // If posting throws, the current row stays where it was.
    if (isEditing())
        post(); // leaving an edited row saves it, as a data-aware grid does
    m_current = row;
    emit currentChanged(m_current);
}

void DataSet::last()
{
    fetchAllRows();
    setCurrentRow(rowCount() - 1);
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        names << f.name;
    return names;
}

QVariant DataSet::value(const QString& field) const { return value(m_current, field); }

QVariant DataSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return {};
    return m_rows[row][column];
}

QVariant DataSet::value(int row, const QString& field) const { return value(row, fieldIndex(field)); }

QVariant DataSet::oldValue(const QString& field) const
{
    const int i = fieldIndex(field);
    if (isEditing() && i >= 0 && i < m_original.size())
        return m_original[i];
    return value(field);
}

void DataSet::setValue(const QString& field, const QVariant& v)
{
    requireWritable();
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(field));
    if (m_current < 0)
        throw DbError(QStringLiteral("Kayıt yok."));
    if (m_state == Browse)
        edit();
    QVariant nv = v;
    // A null QString becomes an empty QVariant (SQL NULL); an empty but non-null text stays a
    // text.
    if (nv.typeId() == QMetaType::QString && nv.toString().isNull())
        nv = QVariant();
    if (sameValue(m_rows[m_current][i], nv))
        return;
    m_rows[m_current][i] = nv;
    // In Edit, putting back the original value unmarks the column; in Insert every set column
    // stays marked.
    if (sameValue(m_original.value(i), nv) && m_state == Edit)
        m_dirty.remove(i);
    else
        m_dirty.insert(i, true);
    emit rowChanged(m_current);
}

void DataSet::edit()
{
    requireWritable();
    if (isEditing())
        return;
    if (m_current < 0)
        throw DbError(QStringLiteral("Düzenlenecek kayıt yok."));
    // Kept for cancel() and for OLD_ parameters of the update.
    m_original = m_rows[m_current];
    m_dirty.clear();
    setState(Edit);
}

void DataSet::beginInsert(int at)
{
    requireWritable();
    // A pending edit is saved before a new row starts.
    if (isEditing())
        post();
    QVector<QVariant> row(m_fields.size());
    QVariant key;
    if (!m_generator.isEmpty()) {
        // The generator key is taken before the row appears, so a failure leaves the cache
        // unchanged.
        Statement* g = cached(m_genStmt, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(quoteIdent(m_generator)));
        g->bind(m_tr, {});
        QVector<QVariant> r;
        g->execute(m_tr, &r);
        key = r.value(0);
    }
    emit aboutToInsertRow(at);
    m_rows.insert(at, row);
    m_current = at;
    // The original of a new row is all NULL.
    m_original = QVector<QVariant>(m_fields.size());
    m_dirty.clear();
    setState(Insert);
    emit rowInserted(at);
    emit currentChanged(at);
    const int k = fieldIndex(m_keyField);
    if (k >= 0 && !key.isNull()) {
        // The key and the master link columns are set after the insert signals and marked dirty so
        // that postInsert writes them.
        m_rows[at][k] = key;
        m_dirty.insert(k, true);
    }
    // New detail rows belong to the master's current row.
    if (m_master)
        for (const Link& l : m_links) {
            // A field named like a link parameter gets the master's value.
            const int i = fieldIndex(l.param);
            if (i >= 0) {
                m_rows[at][i] = m_params.value(l.param);
                m_dirty.insert(i, true);
            }
        }
    emit rowChanged(at);
}

// Inserts before the current row, or at the top when there is none.
void DataSet::insert() { beginInsert(std::max(m_current, 0)); }

void DataSet::append()
{
    // Every row is fetched first so the new row really is the last.
    fetchAllRows();
    beginInsert(rowCount());
}

bool DataSet::fromTable(int i) const
{
    // A column is written only when its relation is m_table (any case) and it has a column name;
    // computed and joined columns are left out.
    return !m_table.isEmpty() && m_fields[i].relation.compare(m_table, Qt::CaseInsensitive) == 0
           && !m_fields[i].column.isEmpty();
}

QString DataSet::columnName(int i) const { return m_fields[i].column.isEmpty() ? m_fields[i].name : m_fields[i].column; }

QVector<QVariant> DataSet::bindFor(Statement* st, const QVector<QVariant>& row, const QVector<QVariant>& old,
                                   const QHash<QString, QVariant>& extra) const
{
    QVector<QVariant> values;
    values.reserve(st->paramNames().size());
    for (const QString& n : st->paramNames()) {
        // Resolution order: extra values, then OLD_<field> from the original row (or the row
        // itself without one), then the row's field, then setParam values; a name found nowhere
        // gets an empty QVariant. Example: OLD_CODE in an update gives the code before editing.
        if (extra.contains(n)) {
            values.append(extra.value(n));
            continue;
        }
        if (!row.isEmpty()) {
            if (n.startsWith(QLatin1String("OLD_"))) {
                const int i = fieldIndex(n.mid(4));
                if (i >= 0) {
                    values.append(old.isEmpty() ? row.value(i) : old.value(i));
                    continue;
                }
            }
            const int i = fieldIndex(n);
            if (i >= 0) {
                values.append(row.value(i));
                continue;
            }
        }
        values.append(m_params.value(n));
    }
    return values;
}

void DataSet::post()
{
    if (!isEditing())
        return;
    if (m_state == Insert)
        postInsert();
    else
        postUpdate();
    // Remembered because refreshCurrent can remove the row.
    const int row = m_current;
    m_original.clear();
    m_dirty.clear();
    setState(Browse);
    // Runs after the state is Browse, as refreshCurrent does nothing while editing.
    if (m_refreshAfterPost)
        refreshCurrent();
    emit rowChanged(row);
    // afterPost is what makes detail DataSets follow (setMaster).
    emit afterPost();
}

void DataSet::postInsert()
{
    const QVector<QVariant>& row = m_rows[m_current];
    // The caller's own insert statement gets no key read back.
    if (!m_insertSql.isEmpty()) {
        Statement* st = cached(m_insertStmt, m_insertSql);
        st->bind(m_tr, bindFor(st, row, {}));
        st->execute(m_tr);
        return;
    }
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("Ekleme cümlesi tanımlı değil."));
    // Only values that were set go in, so the database's defaults and rules fill the rest.
    QStringList cols;
    QVector<QVariant> values;
    for (int i = 0; i < m_fields.size(); ++i) {
        // NULL fields are skipped.
        if (!fromTable(i) || row[i].isNull())
            continue;
        cols << quoteIdent(columnName(i));
        values << row[i];
    }
    // One statement per table and column set: "I|STOK|CODE,NAME" differs from an insert that also
    // fills PRICE.
    const QString key = m_table + u'|' + cols.join(u',');
    auto& st = m_generated[QStringLiteral("I|") + key];
    if (!st || !st->isValid()) {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        const bool haveKey = fieldIndex(m_keyField) >= 0;
        QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(m_table))
                                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(quoteIdent(m_table), cols.join(QStringLiteral(", ")),
                                                marks.join(QStringLiteral(", ")));
        // RETURNING only when the key field is in the select, to read the key back below.
        if (haveKey)
            sql += QStringLiteral(" RETURNING ") + quoteIdent(m_keyField);
        st = std::make_shared<Statement>(m_db, sql, true);
    }
    st->bind(m_tr, values);
    QVector<QVariant> ret;
    st->execute(m_tr, &ret);
    const int k = fieldIndex(m_keyField);
    // The key given by RETURNING goes into the cached row.
    if (k >= 0 && !ret.isEmpty())
        m_rows[m_current][k] = ret[0];
}

void DataSet::postUpdate()
{
    const QVector<QVariant>& row = m_rows[m_current];
    // Nothing changed: no statement is sent.
    if (m_dirty.isEmpty())
        return;
    if (!m_updateSql.isEmpty()) {
        Statement* st = cached(m_updateStmt, m_updateSql);
        st->bind(m_tr, bindFor(st, row, m_original));
        st->execute(m_tr);
        return;
    }
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("Güncelleme cümlesi tanımlı değil."));
    const int k = fieldIndex(m_keyField);
    if (k < 0)
        throw DbError(QStringLiteral("Anahtar alan bulunamadı: %1").arg(m_keyField));
    // Only the changed columns, so a save never writes back what another till changed meanwhile.
    QList<int> changed = m_dirty.keys();
    // Sorted, so the same set of columns always gives the same text and cache key.
    std::sort(changed.begin(), changed.end());
    QStringList sets;
    QVector<QVariant> values;
    for (int i : changed) {
        if (!fromTable(i))
            continue;
        sets << quoteIdent(columnName(i)) + QStringLiteral(" = ?");
        values << row[i];
    }
    if (sets.isEmpty())
        return;
    // The row is found by its original key, so a changed key column still updates the right row.
    values << (m_original.isEmpty() ? row[k] : m_original[k]);
    auto& st = m_generated[QStringLiteral("U|") + m_table + u'|' + sets.join(u',')];
    if (!st || !st->isValid())
        st = std::make_shared<Statement>(m_db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                                   .arg(quoteIdent(m_table), sets.join(QStringLiteral(", ")),
                                                        quoteIdent(m_keyField)),
                                                   true);
    st->bind(m_tr, values);
    st->execute(m_tr);
}

void DataSet::cancel()
{
    if (m_state == Insert) {
        const int row = m_current;
        emit aboutToRemoveRow(row);
        m_rows.remove(row);
        // The current row becomes the one now at that index, or the last; with no rows left -1.
        m_current = std::min(row, rowCount() - 1);
        m_original.clear();
        m_dirty.clear();
        setState(Browse);
        emit rowRemoved(row);
        emit currentChanged(m_current);
    } else if (m_state == Edit) {
        // The row is put back exactly as it was when editing began.
        m_rows[m_current] = m_original;
        m_original.clear();
        m_dirty.clear();
        setState(Browse);
        emit rowChanged(m_current);
    }
}

void DataSet::remove()
{
    requireWritable();
    // Removing an unsaved new row only discards it.
    if (m_state == Insert) {
        cancel();
        return;
    }
    if (m_current < 0)
        throw DbError(QStringLiteral("Silinecek kayıt yok."));
    // Pending changes are discarded first, so the delete binds the stored values.
    if (m_state == Edit)
        cancel();
    const QVector<QVariant>& row = m_rows[m_current];
    if (!m_deleteSql.isEmpty()) {
        Statement* st = cached(m_deleteStmt, m_deleteSql);
        st->bind(m_tr, bindFor(st, row, {}));
        st->execute(m_tr);
    } else {
        if (m_table.isEmpty())
            throw DbError(QStringLiteral("Silme cümlesi tanımlı değil."));
        const int k = fieldIndex(m_keyField);
        if (k < 0)
            throw DbError(QStringLiteral("Anahtar alan bulunamadı: %1").arg(m_keyField));
        auto& st = m_generated[QStringLiteral("D|") + m_table];
        if (!st || !st->isValid())
            st = std::make_shared<Statement>(
                m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteIdent(m_table), quoteIdent(m_keyField)), true);
        // The generated delete binds only the key.
        st->bind(m_tr, {row[k]});
        st->execute(m_tr);
    }
    const int r = m_current;
    emit aboutToRemoveRow(r);
    // The row leaves the cache only after the database delete succeeded.
    m_rows.remove(r);
    m_current = std::min(r, rowCount() - 1);
    emit rowRemoved(r);
    emit currentChanged(m_current);
}

void DataSet::readBack(int row, const QVector<QVariant>& values, const QVector<FieldInfo>& fields)
{
    for (int j = 0; j < fields.size(); ++j) {
        // Matched by name; fields the select does not have are ignored.
        const int i = fieldIndex(fields[j].name);
        if (i >= 0)
            m_rows[row][i] = values.value(j);
    }
}

void DataSet::refreshCurrent()
{
    requireOpen();
    if (m_current < 0 || isEditing())
        return;
    Statement* st = nullptr;
    QHash<QString, QVariant> extra;
    const int k = fieldIndex(m_keyField);
    if (!m_refreshSql.isEmpty()) {
        st = cached(m_refreshStmt, m_refreshSql);
    } else {
        if (k < 0)
            return;
        // All columns from the table: read the table itself; otherwise the select is wrapped as
        // derived table RZ_ so computed columns come back too, filtered by the key's selected
        // name.
        bool allFromTable = !m_table.isEmpty();
        for (int i = 0; i < m_fields.size() && allFromTable; ++i)
            allFromTable = fromTable(i);
        const QString sql = allFromTable
                                ? QStringLiteral("SELECT * FROM %1 WHERE %2 = :RZ_KEY_").arg(quoteIdent(m_table), quoteIdent(m_keyField))
                                : QStringLiteral("SELECT * FROM (%1) RZ_ WHERE RZ_.%2 = :RZ_KEY_").arg(m_selectSql, quoteIdent(m_fields[k].name));
        st = cached(m_refreshStmt, sql);
        extra.insert(QStringLiteral("RZ_KEY_"), m_rows[m_current][k]);
    }
    st->bind(m_tr, bindFor(st, m_rows[m_current], {}, extra));
    st->openCursor(m_tr);
    QVector<QVariant> values;
    // Only the first row is read.
    const bool found = st->fetch(values);
    st->closeCursor();
    if (found) {
        readBack(m_current, values, st->fields());
        emit rowChanged(m_current);
    } else {
        // Deleted meanwhile (or by the database's rules): drop it from the cache.
        const int r = m_current;
        emit aboutToRemoveRow(r);
        m_rows.remove(r);
        m_current = std::min(r, rowCount() - 1);
        emit rowRemoved(r);
        emit currentChanged(m_current);
    }
}

bool DataSet::locate(const QString& field, const QVariant& v, LocateOptions options)
{
    requireOpen();
    const int i = fieldIndex(field);
    if (i < 0)
        return false;
    auto matches = [&](const QVariant& x) {
        // With options the values compare as text; PartialKey is a prefix match, so "AB" finds
        // "ABC".
        if (options & (CaseInsensitive | PartialKey)) {
            const QString a = x.toString();
            const QString b = v.toString();
            const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            return (options & PartialKey) ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
        }
        if (x.isNull() || v.isNull())
            return x.isNull() && v.isNull();
        // Falls back to text, so an integer 5 matches the text "5".
        return x == v || x.toString() == v.toString();
    };
    // Searches the loaded rows, fetching a block at a time, until a match or no more rows.
    for (int r = 0;; ++r) {
        if (r >= rowCount()) {
            if (!canFetchMore())
                return false;
            fetchMore(m_fetchBlock);
            if (r >= rowCount())
                return false;
        }
        if (matches(m_rows[r][i])) {
            setCurrentRow(r);
            return true;
        }
    }
}

} // namespace data
