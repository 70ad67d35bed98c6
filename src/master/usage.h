#pragma once
#include <QString>
#include <QVariant>

namespace data {
class Database;
class Transaction;
} // namespace data

// Whether master data is still referred to, so deleting it would leave documents, movements or
// settings pointing at nothing.
namespace master::usage {

// "Hareket gören kayıt silinemez !\r\nÖncelikle hareketleri siliniz."
QString refusal();

// Stock movements, any document line, held-sale lines and the label queue.
bool stok(data::Database* db, data::Transaction* tr, const QVariant& id);
// Account movements, any document header (orders, dispatch notes, stock, account and cash
// receipts, held sales) and the settings row's quick-sale account.
bool cari(data::Database* db, data::Transaction* tr, const QVariant& id);
// Stock movements, stock receipts, document lines, held-sale lines and the settings row.
bool depo(data::Database* db, data::Transaction* tr, const QVariant& id);
// Cash movements, cash receipts, payment rows and the settings row.
bool kasa(data::Database* db, data::Transaction* tr, const QVariant& id);

} // namespace master::usage
