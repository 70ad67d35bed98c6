#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace data {
class DataSet;
class Database;
class Transaction;
} // namespace data

// The label queue (table BARKOD): products waiting for their labels, each with a number of
// copies and three free texts. Shared by every seat.
namespace tools::labels {

// The queue rows in order with every product column a template needs and the prices worked
// out for the templates (store::prices::labelQueueSql(): KDV_DAHIL_FIYAT is what the till
// charges for one unit, by the database's rule).
QString queueSql();

// Appends one queue row (one copy) per product, in the given order.
void addProducts(data::Database* db, data::Transaction* tr, const QList<int>& productIds);

// The queue window's dataset `queue`: its typed cells are written at once and committed with
// the next queue action. Each call below commits them with its own change; a refusal undoes
// everything pending in the queue's transaction, re-reads the queue and goes on to the caller.
void commitQueue(data::DataSet* queue);
// addProducts, then commitQueue; nothing for no products.
void addToQueue(data::DataSet* queue, const QList<int>& productIds);
// Deletes the queue rows `ids`, then commitQueue.
void removeFromQueue(data::DataSet* queue, const QList<QVariant>& ids);

// Labels for the goods of a saved document, as the database holds its lines: a purchase
// invoice (FATURA kind 70) or an incoming stock receipt (STOK_FIS with GIRIS_CIKIS 1). One
// queue row per line with a product and a positive quantity, in line order, the quantity as
// its copies; a quantity with a fraction (something weighed) gets one label. Nothing for a
// document of another kind. One statement, whatever the number of lines.
enum class LabelDocument { PurchaseInvoice, StockReceipt };
struct QueuedLabels {
    int rows = 0;   // queue rows added
    int copies = 0; // labels they print
};
QueuedLabels addDocumentLines(data::Database* db, data::Transaction* tr, LabelDocument kind, const QVariant& documentId);

// Whether the template prints the product's barcode (BARKOD) as a retail symbol (an EAN
// element, whose symbology follows the code); false for one it cannot read.
bool printsRetailBarcode(const QString& templatePath);
// The queue's barcodes of retail length (8, 12 or 13 digits) whose check digit is wrong, as
// "8690000000013  ÇAY 500 GR", in queue order: they print as Code 128, not as EAN.
QStringList badCheckDigits(data::DataSet* queue);
// The warning shown before printing them; empty for none.
QString badCheckDigitWarning(const QStringList& bad);

// Number of templates offered and the file of template n ("Barkod/n.fr3").
constexpr int TemplateCount = 22;
QString templateFile(int n);
QString templateCaption(int n);

} // namespace tools::labels
