#pragma once
#include "documents/document.h"

#include <stdexcept>

// A stock receipt or warehouse transfer: the document core with what these two add. Lines take
// the header's copies as numbers (0 where the header has none) and the price by the kind's
// direction; a transfer takes no line and is not saved until it names two different warehouses.
namespace ledgers {

// A write the receipt's own rules refuse; what() is the Turkish text for the user.
class Refused : public std::runtime_error {
public:
    explicit Refused(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

class StockReceipt : public documents::Document {
    Q_OBJECT
public:
    explicit StockReceipt(TFrm_DataModule* dm, QObject* parent = nullptr);

    bool isTransfer() const;
    // Why the document cannot take lines or be saved as it stands; empty when it can.
    QString refusal() const;

    // A line of `miktar` of the product; refused (Refused) while refusal() says so.
    int addProduct(const QVariant& stokId, double miktar);
    // The product whose barcode, else whose code, is `code`; NULL when none.
    QVariant findProduct(const QString& code) const;
    // The barcode dialog's way: a product with a line gets the quantity added to it.
    int addOrMergeProduct(const QVariant& stokId, double miktar);

    // Why a transfer cannot take `depoId` as its warehouse `field` (it is the other side's);
    // empty when it can.
    QString warehouseRefusal(const QString& field, const QVariant& depoId) const;
    // A transfer's warehouse, refused (Refused) when warehouseRefusal() says so.
    void setWarehouse(const QString& field, const QVariant& depoId);

    // Refused while refusal() says so, before anything is committed; else Document::save().
    QString saveReceipt();
};

} // namespace ledgers
