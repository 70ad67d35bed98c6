#pragma once
// The one product search of every window that looks products up by code, barcode or name:
// an index in the program, loaded once per company connection and kept current across tills.
#include <QList>
#include <QString>
#include <QVariant>

namespace data {
class Database;
}

namespace store {

// What a product search asks. Each filled text must appear somewhere in its column, compared
// as the lists' contains-searches always compared: both sides upper-cased the Turkish way
// ("şeker" finds "ŞEKER", "incir" finds "İNCİR", "ı" finds "I"), '%', '_' and '\' are plain
// letters. All filled texts together; the group when set. Cut the texts to the filter
// boxes' lengths before asking, as the boxes do.
struct ProductQuery {
    QString kodu, barkod, adi, ureticiKodu, marka, model;
    QVariant grupId; // NULL: every group
    enum class Order { Kodu, Adi };
    Order order = Order::Kodu; // STOK_KODU or STOK_ADI, in the columns' own (PXW_TURK) order
};

// The ids of the matching products, in the order the lists show them. The first search on a
// connection loads the index; every search first reads the products' change stamp and, when
// another till (or this one) changed products since, fetches only those rows.
QList<int> findProducts(data::Database* db, const ProductQuery& q);

// The statement a window reads the found rows with: `select` must name
// "stok.id in (:RZ_KEYS)" (data::setKeys (data/datasetkeys.h) reads the ids in their order, a block at a time).
inline constexpr const char* kKeysMarker = ":RZ_KEYS";

} // namespace store
