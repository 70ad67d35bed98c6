#pragma once
#include <QString>
#include <QVariant>

namespace data {
class Database;
class Transaction;
} // namespace data

namespace tools {

// The one thing the line import and the barcode dialog need of a document editor: the open
// document, able to take lines. An editor implements it over its document (invoice, dispatch
// note, order, stock receipt, transfer) and hands it to TFrm_Islem_Excel,
// TFrm_BarkodIslem_Excel or TFrm_Barkod_Okut; nothing here knows which document it is.
//
// Lines are written inside the document's own transaction: the editor's "Kaydet" commits
// them, its "İptal" drops them.
class LineTarget {
public:
    virtual ~LineTarget() = default;

    virtual data::Database* database() const = 0;
    // The document's transaction: products are looked up and lines written in it.
    virtual data::Transaction* transaction() const = 0;
    // Why no line can be added now (a document shown read-only); empty when lines can be added.
    virtual QString refusal() const { return {}; }

    // An imported line: always a new line, with the header's values, the warehouse and the
    // posting flag exactly as for a line typed in the editor. `price` invalid: the database's
    // default price. Throws data::DbError when the database refuses.
    virtual void appendLine(const QVariant& stokId, double quantity, const QVariant& price) = 0;
    // A scanned product: added to the product's line where the document merges them, a new
    // line where it does not (orders).
    virtual void addScanned(const QVariant& stokId, double quantity) = 0;
    // Re-reads lines and totals after a batch of lines (or after a batch was undone).
    virtual void refresh() = 0;
};

} // namespace tools
