#pragma once
// The machinery behind store::findProducts (productsearch.h).
#include "store/productsearch.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace data {
class Database;
class Transaction;
} // namespace data

namespace store {

// Text as the database's upper(... collate pxw_turk) makes it, one byte a character (Windows
// Turkish). The upper-case table comes from the database itself, so the index compares exactly
// as "upper(column) like upper(:typed)" compares: byte for byte after upper-casing (Â is not A).
class TurkishFold {
public:
    // Every Windows Turkish character but NUL, in byte order, and their bytes.
    static QString repertoire();
    static std::vector<uint8_t> repertoireBytes();
    // The byte of a character; 0 for one Windows Turkish does not have.
    static uint8_t byteOf(char16_t c);

    void setUpper(const std::array<uint8_t, 256>& upper) { m_upper = upper; }
    // Appends the folded text; false (and nothing sensible appended) when a character has no
    // place in Windows Turkish: then no stored text contains it.
    bool fold(QStringView text, std::string* out) const;

private:
    std::array<uint8_t, 256> m_upper{};
};

class ProductIndex : public QObject {
    Q_OBJECT
public:
    enum Field { Kodu, Barkod, Adi, UreticiKodu, Marka, Model, FieldCount };

    // The index of `db`, made (not loaded) on first use; it goes when the connection closes.
    static ProductIndex* of(data::Database* db);
    explicit ProductIndex(data::Database* db);
    ~ProductIndex() override;

    QList<int> find(const ProductQuery& q);
    // Brings the index up to date: loads it the first time, then fetches changed rows.
    void update();

    struct Stats {
        int products = 0;
        qint64 bytes = 0;       // what the index holds in memory
        double loadMs = 0;      // the last full load
        int lastFetched = 0;    // rows the last update fetched
        bool loaded = false;
    };
    Stats stats() const;

private:
    struct Row {
        int id = 0;
        QVariant grup;
        QVariant kodu, adi; // as stored, NULL kept: the orders put NULL first
        QString text[FieldCount];
    };
    void load();
    void fetchChanges();
    // Reads the rows and deletions stamped after `since`; false when a change in flight got in the way.
    bool readChanges(data::Transaction* tr, qint64 since, std::vector<Row>* rows, std::vector<int>* deleted);
    void apply(const std::vector<Row>& rows, const std::vector<int>& deleted);
    void readUpperTable(data::Transaction* tr);
    std::vector<int> readOrder(data::Transaction* tr, const char* column);
    void place(std::vector<int>* order, const char* column, const std::vector<int>& placing, const std::vector<QVariant>& keys);
    qint64 stamp(data::Transaction* tr);
    bool matches(int slot, int field, const std::string& needle) const;

    QPointer<data::Database> m_db;
    std::unique_ptr<data::Transaction> m_tr;     // record versions: what is committed now
    std::unique_ptr<data::Transaction> m_strict; // no record versions: refuses rows in flight
    TurkishFold m_fold;
    bool m_loaded = false;
    qint64 m_safe = 0;  // every change stamped up to here is in the index
    qint64 m_seen = -1; // the stamp the last complete update read

    // Per slot; a deleted product keeps its slot, dead and empty.
    std::vector<int> m_id;
    std::vector<int> m_grup; // INT32_MIN: none
    std::vector<uint8_t> m_alive;
    // Per field the slots' folded texts one after the other, each followed by a NUL; m_off
    // has one more entry than there are slots.
    std::string m_buf[FieldCount];
    std::vector<uint32_t> m_off[FieldCount];
    std::vector<int> m_byKodu, m_byAdi; // slots in the lists' orders
    QHash<int, int> m_slotOf;
    double m_loadMs = 0;
    int m_lastFetched = 0;
};

} // namespace store
