/*
 * Keeps an in-memory folded copy of the searchable STOK text columns for each database connection
 * and answers product searches from it. Texts are turned into single-byte Windows Turkish codes
 * and upper-cased through a table taken from the database's collation. They are stored per field
 * as one NUL-separated buffer, with offsets indexed by slot; m_slotOf maps product IDs to slots,
 * and m_byKodu and m_byAdi hold slot orders. Each find calls update first. update loads everything
 * once, then later fetches only rows stamped after m_safe, plus deleted ids, which apply merges
 * in. Reads try a strict transaction first and fall back to the ordinary one on a lock conflict.
 */
#include "store/productsearch_p.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/transaction.h"

#include <QElapsedTimer>

#include <algorithm>
#include <climits>
#include <cstring>

namespace store {

namespace {

// Windows Turkish 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0,      0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

// ASCII maps to itself, 0x80..0x9F goes through kHigh, the switch handles six letters, and every
// other byte keeps its own code point. A zero result means the byte has no character.
char16_t unicodeOf(int b)
{
    if (b < 0x80)
        return char16_t(b);
    if (b < 0xA0)
        return kHigh[b - 0x80];
    switch (b) {
    case 0xD0: return 0x011E; // Ğ
    case 0xDD: return 0x0130; // İ
    case 0xDE: return 0x015E; // Ş
    case 0xF0: return 0x011F; // ğ
    case 0xFD: return 0x0131; // ı
    case 0xFE: return 0x015F; // ş
    default: return char16_t(b);
    }
}

// A reverse map from each UTF-16 code unit to its byte, built once. Byte 0 is never entered, so 0
// always means the character cannot be represented.
const std::array<uint8_t, 65536>& byteTable()
{
    static const std::array<uint8_t, 65536> table = [] {
        std::array<uint8_t, 65536> t{};
        for (int b = 1; b < 256; ++b)
            if (const char16_t u = unicodeOf(b))
                t[u] = uint8_t(b);
        return t;
    }();
    return table;
}

// The group value stored for a NULL stok_grup_id.
constexpr int kNoGroup = INT_MIN;
// More changed rows than this at once (an import, a bulk update): the two orders are read
// again whole instead of placing each row.
constexpr int kPlaceLimit = 100;

// Text field f is read from column 1 + f, and the group from column 7.
const QString kColumns = QStringLiteral("select id, stok_kodu, barkod, stok_adi, uretici_kodu, marka, model, stok_grup_id from stok");

int groupOf(const QVariant& v) { return v.isNull() ? kNoGroup : v.toInt(); }

} // namespace

// ---------------------------------------------------------------- folding

QString TurkishFold::repertoire()
{
    QString s;
    for (int b = 1; b < 256; ++b)
        if (const char16_t u = unicodeOf(b))
            s += QChar(u);
    return s;
}

std::vector<uint8_t> TurkishFold::repertoireBytes()
{
    std::vector<uint8_t> v;
    for (int b = 1; b < 256; ++b)
        if (unicodeOf(b))
            v.push_back(uint8_t(b));
    return v;
}

uint8_t TurkishFold::byteOf(char16_t c) { return byteTable()[c]; }

// Stops at the first character with no byte and leaves what it already appended; callers cut out
// back to its old size themselves. Each byte is upper-cased through m_upper.
bool TurkishFold::fold(QStringView text, std::string* out) const
{
    const auto& table = byteTable();
    for (const QChar c : text) {
        const uint8_t b = table[c.unicode()];
        if (!b)
            return false;
        out->push_back(char(m_upper[b]));
    }
    return true;
}

// ---------------------------------------------------------------- the index

ProductIndex* ProductIndex::of(data::Database* db)
{
    // One index per database, found as a direct child, so all searches on a connection share the
    // loaded data. A new index is parented to the database and is destroyed with it.
    if (auto* idx = db->findChild<ProductIndex*>(QString(), Qt::FindDirectChildrenOnly))
        return idx;
    return new ProductIndex(db);
}

ProductIndex::ProductIndex(data::Database* db)
    : QObject(db)
    , m_db(db)
    , m_tr(std::make_unique<data::Transaction>(db))
    , m_strict(std::make_unique<data::Transaction>(db))
{
    m_tr->setReadOnly(true);
    m_strict->setReadOnly(true);
    m_strict->setProperty("recordVersion", false);
    // Another company may open on the same connection object: start from nothing.
    connect(db, &data::Database::aboutToClose, this, [this] {
        m_loaded = false;
        // Swapping with empty containers frees their memory, which clear would keep.
        for (auto& b : m_buf)
            std::string().swap(b);
        for (auto& o : m_off)
            std::vector<uint32_t>().swap(o);
        m_id.clear();
        m_grup.clear();
        m_alive.clear();
        m_byKodu.clear();
        m_byAdi.clear();
        m_slotOf.clear();
    });
}

ProductIndex::~ProductIndex() = default;

qint64 ProductIndex::stamp(data::Transaction* tr)
{
    // gen_id with an increment of 0 reads the generator's current value without drawing a new one.
    return data::Query::scalar(m_db, tr, QStringLiteral("select gen_id(gen_stok_damga, 0) from rdb$database")).toLongLong();
}

void ProductIndex::readUpperTable(data::Transaction* tr)
{
    // All representable characters are upper-cased in one query through the collation. The result
    // is used only if its length matches; otherwise the table stays identity. A character whose
    // upper form has no byte keeps its own byte.
    const QString all = TurkishFold::repertoire();
    const std::vector<uint8_t> bytes = TurkishFold::repertoireBytes();
    const QString upper =
        data::Query::scalar(m_db, tr,
                            QStringLiteral("select upper(cast(:S as varchar(255) character set win1254) collate pxw_turk) from rdb$database"),
                            {{QStringLiteral("S"), all}})
            .toString();
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = uint8_t(b);
    if (upper.size() == all.size())
        for (size_t k = 0; k < bytes.size(); ++k)
            if (const uint8_t u = TurkishFold::byteOf(upper.at(qsizetype(k)).unicode()))
                t[bytes[k]] = u;
    m_fold.setUpper(t);
}

// Returns live slots in the database's order for the column, each slot at most once. Ids unknown
// to the index and dead slots are skipped.
std::vector<int> ProductIndex::readOrder(data::Transaction* tr, const char* column)
{
    std::vector<int> order;
    order.reserve(m_id.size());
    std::vector<uint8_t> listed(m_id.size(), 0);
    data::Query q(m_db, tr, QStringLiteral("select id from stok order by %1").arg(QLatin1String(column)));
    q.exec();
    while (q.next()) {
        const int slot = m_slotOf.value(q.value(0).toInt(), -1);
        if (slot >= 0 && m_alive[size_t(slot)] && !listed[size_t(slot)]) {
            listed[size_t(slot)] = 1;
            order.push_back(slot);
        }
    }
    q.close();
    // Rows this read did not see yet (committed after the index read them) stay findable.
    for (size_t s = 0; s < m_id.size(); ++s)
        if (m_alive[s] && !listed[s])
            order.push_back(int(s));
    return order;
}

void ProductIndex::load()
{
    QElapsedTimer t;
    t.start();
    // attempt empties everything before reading, so the fallback after a lock conflict starts
    // clean. The stamp is read before the rows. Slots are handed out in stok_kodu order, so
    // m_byKodu is simply 0..n-1 after a load.
    auto attempt = [this](data::Transaction* tr) {
        for (auto& b : m_buf)
            b.clear();
        for (auto& o : m_off)
            o.clear();
        m_id.clear();
        m_grup.clear();
        m_alive.clear();
        m_slotOf.clear();
        readUpperTable(tr);
        const qint64 g = stamp(tr);
        data::Query q(m_db, tr, kColumns + QStringLiteral(" order by stok_kodu"));
        q.exec();
        while (q.next()) {
            const int slot = int(m_id.size());
            m_id.push_back(q.value(0).toInt());
            m_grup.push_back(groupOf(q.value(7)));
            m_alive.push_back(1);
            m_slotOf.insert(m_id.back(), slot);
            for (int f = 0; f < FieldCount; ++f) {
                m_off[f].push_back(uint32_t(m_buf[f].size()));
                const size_t before = m_buf[f].size();
                // A text with an unrepresentable character is stored empty, so it matches no
                // non-empty needle.
                if (!m_fold.fold(q.value(1 + f).toString(), &m_buf[f]))
                    m_buf[f].resize(before);
                // The NUL after each text keeps a buffer-wide memmem from matching across two
                // products, because needles never contain NUL.
                m_buf[f].push_back('\0');
            }
        }
        q.close();
        // A closing offset lets slot s span m_off[f][s] up to m_off[f][s+1] for every slot,
        // including the last.
        for (int f = 0; f < FieldCount; ++f)
            m_off[f].push_back(uint32_t(m_buf[f].size()));
        m_byKodu.resize(m_id.size());
        for (size_t s = 0; s < m_id.size(); ++s)
            m_byKodu[s] = int(s);
        m_byAdi = readOrder(tr, "stok_adi");
        return g;
    };
    try {
        // Without record versions a product saved but not yet committed elsewhere stops the
        // read, so that nothing the index missed can hide below its stamp.
        const qint64 g = attempt(m_strict.get());
        m_strict->commit();
        // m_safe is the stamp up to which changes are known to be in the index. m_seen is the
        // newest stamp already handled, and fetchChanges compares against it to skip work.
        m_safe = g;
        m_seen = g;
    } catch (const data::DbError& e) {
        if (!e.isLockConflict())
            throw;
        m_strict->rollback();
        attempt(m_tr.get());
        // Whatever was in flight carries a stamp: everything stamped is fetched again until
        // a read finds nothing in flight.
        m_safe = 0;
        m_seen = -1;
    }
    for (int f = 0; f < FieldCount; ++f)
        m_buf[f].shrink_to_fit();
    m_loaded = true;
    // Milliseconds with a fraction. After a load, m_lastFetched counts every slot read.
    m_loadMs = t.nsecsElapsed() / 1e6;
    m_lastFetched = int(m_id.size());
}

// Collects the rows and deleted ids stamped after since. A lock conflict on the strict transaction
// returns false so the caller can fall back. On any other transaction or any other error the
// exception is rethrown.
bool ProductIndex::readChanges(data::Transaction* tr, qint64 since, std::vector<Row>* rows, std::vector<int>* deleted)
{
    try {
        data::Query q(m_db, tr, kColumns + QStringLiteral(" where damga > :S"));
        q.setParam(QStringLiteral("S"), since);
        q.exec();
        while (q.next()) {
            Row r;
            r.id = q.value(0).toInt();
            r.kodu = q.value(1);
            r.adi = q.value(3);
            for (int f = 0; f < FieldCount; ++f)
                r.text[f] = q.value(1 + f).toString();
            r.grup = q.value(7);
            rows->push_back(std::move(r));
        }
        q.close();
        data::Query d(m_db, tr, QStringLiteral("select id from stok_silinen where damga > :S"));
        d.setParam(QStringLiteral("S"), since);
        d.exec();
        while (d.next())
            deleted->push_back(d.value(0).toInt());
        d.close();
        return true;
    } catch (const data::DbError& e) {
        if (!e.isLockConflict() || tr != m_strict.get())
            throw;
        return false;
    }
}

void ProductIndex::fetchChanges()
{
    m_lastFetched = 0;
    // A sequence is outside transactions: this is the newest stamp any till has drawn.
    const qint64 g = stamp(m_tr.get());
    // No stamp has been drawn since the last settled read, so there is nothing to fetch.
    if (g == m_seen)
        return;
    std::vector<Row> rows;
    std::vector<int> deleted;
    const bool settled = readChanges(m_strict.get(), m_safe, &rows, &deleted);
    if (settled) {
        m_strict->commit();
    } else {
        // A change is still in flight: take what is committed now, and look again next time.
        m_strict->rollback();
        rows.clear();
        deleted.clear();
        readChanges(m_tr.get(), m_safe, &rows, &deleted);
    }
    apply(rows, deleted);
    // m_safe moves only after a settled read, so after a fallback the same range is read again
    // next time.
    m_lastFetched = int(rows.size() + deleted.size());
    if (settled) {
        m_safe = g;
        m_seen = g;
    }
}

void ProductIndex::apply(const std::vector<Row>& rows, const std::vector<int>& deleted)
{
    if (rows.empty() && deleted.empty())
        return;
    const size_t oldCount = m_id.size();
    QHash<int, const Row*> fresh; // slot -> its new row
    std::vector<int> changed;
    std::vector<QVariant> koduKeys, adiKeys;
    // A row new to the index gets a slot at the end. If a row is listed twice, the first copy
    // wins. A deleted id kills its slot only if the same batch did not bring the row back. Slots
    // are never reused, and dead ones keep an empty text.
    for (const Row& r : rows) {
        int slot = m_slotOf.value(r.id, -1);
        if (slot < 0) {
            slot = int(m_id.size());
            m_id.push_back(r.id);
            m_grup.push_back(kNoGroup);
            m_alive.push_back(1);
            m_slotOf.insert(r.id, slot);
        }
        if (fresh.contains(slot))
            continue;
        m_alive[size_t(slot)] = 1;
        m_grup[size_t(slot)] = groupOf(r.grup);
        fresh.insert(slot, &r);
        changed.push_back(slot);
        koduKeys.push_back(r.kodu);
        adiKeys.push_back(r.adi);
    }
    // Both changed and deleted slots are taken out of the orders before any placing.
    std::vector<uint8_t> moved(m_id.size(), 0);
    for (const int s : changed)
        moved[size_t(s)] = 1;
    for (const int id : deleted) {
        const int slot = m_slotOf.value(id, -1);
        if (slot >= 0 && !fresh.contains(slot)) {
            m_alive[size_t(slot)] = 0;
            moved[size_t(slot)] = 1;
        }
    }

    // The texts are rewritten in slot order, so a search reads one block per column.
    for (int f = 0; f < FieldCount; ++f) {
        std::string buf;
        // The new size is estimated as the old one plus 64 bytes per changed row.
        buf.reserve(m_buf[f].size() + 64 * changed.size());
        std::vector<uint32_t> off;
        off.reserve(m_id.size() + 1);
        for (size_t s = 0; s < m_id.size(); ++s) {
            off.push_back(uint32_t(buf.size()));
            if (!m_alive[s]) {
                buf.push_back('\0');
            } else if (const Row* r = fresh.value(int(s))) {
                const size_t before = buf.size();
                if (!m_fold.fold(r->text[f], &buf))
                    buf.resize(before);
                buf.push_back('\0');
            } else if (s < oldCount) {
                // An unchanged old slot copies its folded text together with its NUL.
                buf.append(m_buf[f], m_off[f][s], m_off[f][s + 1] - m_off[f][s]);
            } else {
                buf.push_back('\0');
            }
        }
        off.push_back(uint32_t(buf.size()));
        m_buf[f] = std::move(buf);
        m_off[f] = std::move(off);
    }

    // Dead slots leave the orders either way, because readOrder skips them.
    if (int(changed.size()) > kPlaceLimit) {
        m_byKodu = readOrder(m_tr.get(), "stok_kodu");
        m_byAdi = readOrder(m_tr.get(), "stok_adi");
        return;
    }
    for (std::vector<int>* order : {&m_byKodu, &m_byAdi})
        order->erase(std::remove_if(order->begin(), order->end(), [&](int s) { return moved[size_t(s)] != 0; }), order->end());
    place(&m_byKodu, "stok_kodu", changed, koduKeys);
    place(&m_byAdi, "stok_adi", changed, adiKeys);
}

// For each slot, runs a query for rows whose column sorts at or after its key and inserts the slot
// before the first returned slot that is already in the order. Slots still pending are skipped
// because they are not in the order yet. If no such slot turns up within placing.size() + 64 rows,
// the slot goes at the end.
void ProductIndex::place(std::vector<int>* order, const char* column, const std::vector<int>& placing, const std::vector<QVariant>& keys)
{
    std::vector<uint8_t> pending(m_id.size(), 0);
    for (const int s : placing)
        pending[size_t(s)] = 1;
    // The engine knows the column's order: each row goes before the first placed row that
    // the column's index puts at or after it. NULL comes first.
    data::Query q(m_db, m_tr.get(),
                  QStringLiteral("select id from stok where %1 >= cast(:K as varchar(250) character set win1254) collate pxw_turk "
                                 "and id <> :ID order by %1")
                      .arg(QLatin1String(column)));
    for (size_t i = 0; i < placing.size(); ++i) {
        const int s = placing[i];
        pending[size_t(s)] = 0;
        if (keys[i].isNull()) {
            order->insert(order->begin(), s);
            continue;
        }
        q.setParam(QStringLiteral("K"), keys[i]);
        q.setParam(QStringLiteral("ID"), m_id[size_t(s)]);
        q.exec();
        int next = -1;
        for (int walked = 0; next < 0 && walked < int(placing.size()) + 64 && q.next(); ++walked) {
            const int t = m_slotOf.value(q.value(0).toInt(), -1);
            if (t >= 0 && !pending[size_t(t)] && m_alive[size_t(t)] && t != s)
                next = t;
        }
        q.close();
        // A linear search for the position of next in the order.
        const auto at = next < 0 ? order->end() : std::find(order->begin(), order->end(), next);
        order->insert(at, s);
    }
}

void ProductIndex::update()
{
    // The first call loads the index, and each later call fetches changes.
    if (!m_db || !m_db->isOpen())
        throw data::DbError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    if (!m_loaded)
        load();
    else
        fetchChanges();
}

bool ProductIndex::matches(int slot, int field, const std::string& needle) const
{
    const std::string& b = m_buf[field];
    const uint32_t from = m_off[field][size_t(slot)];
    // A text shorter than the needle is rejected before memmem is called.
    const uint32_t to = m_off[field][size_t(slot) + 1] - 1; // the NUL
    return to - from >= needle.size() && memmem(b.data() + from, to - from, needle.data(), needle.size()) != nullptr;
}

QList<int> ProductIndex::find(const ProductQuery& q)
{
    update();
    const QString* texts[FieldCount] = {&q.kodu, &q.barkod, &q.adi, &q.ureticiKodu, &q.marka, &q.model};
    std::vector<std::pair<int, std::string>> needles;
    for (int f = 0; f < FieldCount; ++f) {
        if (texts[f]->isEmpty())
            continue;
        std::string n;
        // A needle containing an unrepresentable character or a NUL cannot occur in any stored
        // text, so the search returns nothing at once.
        if (!m_fold.fold(*texts[f], &n) || n.find('\0') != std::string::npos)
            return {}; // a character no stored text can hold
        needles.emplace_back(f, std::move(n));
    }
    // The longest text first: it meets the fewest rows.
    std::stable_sort(needles.begin(), needles.end(), [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });

    const size_t n = m_id.size();
    std::vector<uint8_t> hit;
    if (needles.empty()) {
        hit = m_alive;
    } else {
        hit.assign(n, 0);
        const auto& [field, needle] = needles.front();
        const std::string& b = m_buf[field];
        const std::vector<uint32_t>& off = m_off[field];
        size_t pos = 0;
        // The first needle scans its field's whole buffer. Each match offset becomes a slot by
        // binary search on the offsets, and the scan resumes at the next slot, so each slot is
        // tested once. With offsets 0, 4, 9, a match at 6 gives slot 1 and the scan resumes at 9.
        while (pos < b.size()) {
            const void* p = memmem(b.data() + pos, b.size() - pos, needle.data(), needle.size());
            if (!p)
                break;
            const uint32_t at = uint32_t(static_cast<const char*>(p) - b.data());
            const size_t slot = size_t(std::upper_bound(off.begin(), off.end(), at) - off.begin()) - 1;
            hit[slot] = m_alive[slot];
            pos = off[slot + 1];
        }
        // The remaining needles then filter the hits slot by slot, each in its own field.
        for (size_t k = 1; k < needles.size(); ++k)
            for (size_t s = 0; s < n; ++s)
                if (hit[s] && !matches(int(s), needles[k].first, needles[k].second))
                    hit[s] = 0;
    }
    // A valid, non-null grupId keeps only slots in that group, even when no text was given.
    if (!q.grupId.isNull() && q.grupId.isValid()) {
        const int g = q.grupId.toInt();
        for (size_t s = 0; s < n; ++s)
            if (m_grup[s] != g)
                hit[s] = 0;
    }
    QList<int> ids;
    // Results follow the chosen order; dead slots are in neither the orders nor hit.
    for (const int s : q.order == ProductQuery::Order::Adi ? m_byAdi : m_byKodu)
        if (hit[size_t(s)])
            ids.append(m_id[size_t(s)]);
    return ids;
}

ProductIndex::Stats ProductIndex::stats() const
{
    Stats st;
    st.loaded = m_loaded;
    st.loadMs = m_loadMs;
    st.lastFetched = m_lastFetched;
    for (size_t s = 0; s < m_alive.size(); ++s)
        st.products += m_alive[s];
    // Memory is estimated from container capacities.
    qint64 bytes = 0;
    for (int f = 0; f < FieldCount; ++f)
        bytes += qint64(m_buf[f].capacity() + m_off[f].capacity() * sizeof(uint32_t));
    bytes += qint64((m_id.capacity() + m_grup.capacity() + m_byKodu.capacity() + m_byAdi.capacity()) * sizeof(int) + m_alive.capacity());
    bytes += qint64(m_slotOf.capacity()) * 2 * qint64(sizeof(int) + sizeof(void*)); // buckets and nodes, roughly
    st.bytes = bytes;
    return st;
}

// Builds the connection's index on first use.
QList<int> findProducts(data::Database* db, const ProductQuery& q) { return ProductIndex::of(db)->find(q); }

} // namespace store
