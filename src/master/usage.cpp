/*
 * Answers "is this key still referenced?" for stock, account, warehouse and cash records. It
 * builds one SQL statement per question that tests each referencing (table, column) pair with an
 * exists subquery and reads back 1 or 0. Each public function only supplies its fixed list of
 * pairs; refusal holds the message shown when a delete is refused.
 */
#include "master/usage.h"

#include "data/query.h"

namespace master::usage {

namespace {

// One statement: true when any of the (table, column) pairs holds the key.
bool anyOf(data::Database* db, data::Transaction* tr, const QVariant& id, const QList<QPair<const char*, const char*>>& refs)
{
    // A null key, as on a row never stored, counts as unused, and no query is run.
    if (id.isNull())
        return false;
    QStringList tests;
    // The table and column names come only from the fixed literals in this file. Only the key is
    // bound as a parameter.
    for (const auto& [table, column] : refs)
        tests << QStringLiteral("exists (select 1 from %1 where %2 = :ID)").arg(QLatin1String(table), QLatin1String(column));
    // For two pairs the statement is: select case when exists (...) or exists (...) then 1 else 0
    // end from rdb$database. Firebird's single-row rdb$database makes it return exactly one row.
    const QString sql =
        QStringLiteral("select case when %1 then 1 else 0 end from rdb$database").arg(tests.join(QStringLiteral(" or ")));
    // One :ID binding serves every subquery. Anything other than 1, such as a null result, reads
    // as not in use.
    return data::Query::scalar(db, tr, sql, {{QStringLiteral("ID"), id}}).toInt() == 1;
}

} // namespace

QString refusal() { return QStringLiteral("Hareket gören kayıt silinemez !\r\nÖncelikle hareketleri siliniz."); }

bool stok(data::Database* db, data::Transaction* tr, const QVariant& id)
{
    return anyOf(db, tr, id,
                 {{"STOK_HAREKET", "STOK_ID"},
                  {"FATURA_SATIR", "STOK_ID"},
                  {"IRSALIYE_SATIR", "STOK_ID"},
                  {"SIPARIS_SATIR", "STOK_ID"},
                  {"STOK_FIS_SATIR", "STOK_ID"},
                  {"BEKLET_STOK", "STOK_ID"},
                  {"BARKOD", "STOK_KART_ID"}});
}

bool cari(data::Database* db, data::Transaction* tr, const QVariant& id)
{
    return anyOf(db, tr, id,
                 {{"CARI_HAREKET", "CARI_ID"},
                  {"FATURA", "CARI_ID"},
                  {"IRSALIYE", "CARI_ID"},
                  {"SIPARIS", "CARI_ID"},
                  {"STOK_FIS", "CARI_ID"},
                  {"CARI_FIS", "CARI_ID"},
                  {"CARI_FIS", "VIRMAN_CARI_ID"},
                  {"KASA_FIS", "CARI_ID"},
                  {"KASA_HAREKET", "CARI_ID"},
                  {"STOK_HAREKET", "CARI_ID"},
                  {"BEKLET", "CARI_ID"},
                  {"TANIMLAR", "HIZLI_SATIS_CARI"}});
}

bool depo(data::Database* db, data::Transaction* tr, const QVariant& id)
{
    return anyOf(db, tr, id,
                 {{"STOK_HAREKET", "DEPO_ID"},
                  {"STOK_FIS", "DEPO_ID"},
                  {"STOK_FIS", "TRANSFER_DEPO_ID"},
                  {"STOK_FIS_SATIR", "DEPO_ID"},
                  {"STOK_FIS_SATIR", "TRANSFER_DEPO_ID"},
                  {"FATURA_SATIR", "DEPO_ID"},
                  {"IRSALIYE_SATIR", "DEPO_ID"},
                  {"SIPARIS_SATIR", "DEPO_ID"},
                  {"BEKLET_STOK", "DEPO_ID"},
                  {"TANIMLAR", "DEPO_ID"},
                  {"TANIMLAR", "HIZLI_SATIS_DEPO"}});
}

bool kasa(data::Database* db, data::Transaction* tr, const QVariant& id)
{
    return anyOf(db, tr, id,
                 {{"KASA_HAREKET", "KASA_ID"},
                  {"KASA_FIS", "KASA_ID"},
                  {"KASA_FIS", "VIRMAN_KASA_ID"},
                  {"KAPALI_FATURA", "KASA_ID"},
                  {"TANIMLAR", "NAKIT_KASA"},
                  {"TANIMLAR", "KREDI_KARTI_KASA"}});
}

} // namespace master::usage
