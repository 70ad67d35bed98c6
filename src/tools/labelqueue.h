#pragma once
#include <QList>
#include <QString>

namespace data {
class Database;
class Transaction;
} // namespace data

// The label queue (table BARKOD): products waiting for their labels, each with a number of
// copies and three free texts. Shared by every seat.
namespace tools::labels {

// The queue rows in order with every product column a template needs (the product's own ID
// stays out: the row's ID is the queue row's) and, worked out for the templates:
// KDV_DAHIL_FIYAT (the sales price with VAT, whatever its VAT state), FIYAT_BIRIMI ("KG" or
// "LT" when the product is sold by weight or volume, else empty) and, for a packed product
// with a weight, BIRIM_FIYAT (the VAT-inclusive price per kilogram) with BIRIM_FIYAT_BIRIMI.
QString queueSql();

// Appends one queue row (one copy) per product, in the given order.
void addProducts(data::Database* db, data::Transaction* tr, const QList<int>& productIds);

// Number of templates offered and the file of template n ("Barkod/n.fr3").
constexpr int TemplateCount = 22;
QString templateFile(int n);
QString templateCaption(int n);

} // namespace tools::labels
