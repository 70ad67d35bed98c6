/*
 * Adds the stock receipt's own rules to the document core. refusal() gates both adding lines and
 * saving; for a transfer it is non-empty while the two warehouses are not yet valid. addProduct
 * builds each line from header values turned into numbers, and for non-transfers adds a price
 * chosen by linePrice from the product's purchase and sale prices. findProduct resolves a barcode
 * before a product code, and the warehouse setters refuse to put the same warehouse on both sides
 * of a transfer.
 */
#include "ledgers/stok_fis_document.h"

#include "data/dataset.h"
#include "data/query.h"
#include "ledgers/stok_fis_rules.h"
#include "store/codes.h"
#include "store/datamodule.h"

namespace ledgers {

namespace {

const QString kDepo = QStringLiteral("DEPO_ID");
const QString kTransferDepo = QStringLiteral("TRANSFER_DEPO_ID");

// Integer header values go into a line as numbers: an empty one becomes 0.
QVariant asNumber(const QVariant& v)
{
    // A null or invalid value becomes 0, and any other goes through toInt; for example
    // QVariant("12") gives 12, and a non-numeric text also gives 0.
    return v.isNull() || !v.isValid() ? QVariant(0) : QVariant(v.toInt());
}

} // namespace

StockReceipt::StockReceipt(TFrm_DataModule* dm, QObject* parent) : Document(dm, store::DocumentTable::StokFis, parent) {}

bool StockReceipt::isTransfer() const
{
    return tipi() == codes::StokFisTipi::DepoTransfer;
}

QString StockReceipt::refusal() const
{
    // Only transfers are ever refused here; every other kind can always take lines and be saved.
    if (!isTransfer())
        return {};
    return transferRefusal(headerValue(kDepo), headerValue(kTransferDepo));
}

int StockReceipt::addProduct(const QVariant& stokId, double miktar)
{
    // The refusal is thrown before anything is written, so a refused call leaves the lines
    // unchanged.
    if (const QString why = refusal(); !why.isEmpty())
        throw Refused(why);
    QVariantMap values{{QStringLiteral("GIRIS_CIKIS"), asNumber(headerValue(QStringLiteral("GIRIS_CIKIS")))},
                       {QStringLiteral("CARI_ID"), asNumber(headerValue(QStringLiteral("CARI_ID")))},
                       {QStringLiteral("TIPI"), asNumber(headerValue(QStringLiteral("TIPI")))},
                       {kDepo, asNumber(headerValue(kDepo))}};
    // A transfer line takes the receiving warehouse and no price; other kinds look up a price
    // instead.
    if (isTransfer()) {
        values.insert(kTransferDepo, asNumber(headerValue(kTransferDepo)));
    } else {
        // The price is read in the document's own transaction.
        data::Query q(dataModule()->IBDatabase, transaction(),
                      QStringLiteral("select alis_fiyat, satis_fiyat from stok where id = :ID"));
        q.setParam(QStringLiteral("ID"), stokId);
        q.exec();
        QVariant alis, satis;
        // For an unknown product both prices stay null, and linePrice decides what the line gets.
        if (q.next()) {
            alis = q.value(0);
            satis = q.value(1);
        }
        // The direction comes from the header as an integer, so a missing GIRIS_CIKIS is passed as
        // 0.
        values.insert(QStringLiteral("FIYAT"), linePrice(headerValue(QStringLiteral("GIRIS_CIKIS")).toInt(), alis, satis));
    }
    return addLine({stokId, miktar, values});
}

QVariant StockReceipt::findProduct(const QString& code) const
{
    // Blank or whitespace-only input gives NULL without a query.
    const QString text = code.trimmed();
    if (text.isEmpty())
        return {};
    TFrm_DataModule* dm = dataModule();
    // The barcode is tried first; "first 1" picks a single row when several share it. For example,
    // if "ABC" is product 7's barcode and product 9's code, the result is 7.
    QVariant id = data::Query::scalar(dm->IBDatabase, transaction(), QStringLiteral("select first 1 id from stok where barkod = :B"),
                                      {{QStringLiteral("B"), text}});
    if (id.isNull())
        id = data::Query::scalar(dm->IBDatabase, transaction(),
                                 QStringLiteral("select first 1 id from stok where stok_kodu = :B"), {{QStringLiteral("B"), text}});
    return id;
}

int StockReceipt::addOrMergeProduct(const QVariant& stokId, double miktar)
{
    // Merges into the first line whose STOK_ID matches: MIKTAR grows by miktar and the row is
    // returned, with no new line and no price lookup.
    for (int row = 0; row < lineCount(); ++row) {
        if (lines()->value(row, QStringLiteral("STOK_ID")) == stokId) {
            setLineValue(row, QStringLiteral("MIKTAR"), lines()->value(row, QStringLiteral("MIKTAR")).toDouble() + miktar);
            return row;
        }
    }
    return addProduct(stokId, miktar);
}

QString StockReceipt::warehouseRefusal(const QString& field, const QVariant& depoId) const
{
    // Only transfers are checked, and clearing a warehouse (null, or an id of 0 or less) is always
    // allowed.
    if (!isTransfer() || depoId.isNull() || depoId.toLongLong() <= 0)
        return {};
    // The field name is compared in upper case, so "depo_id" counts as DEPO_ID; the value is
    // checked against the opposite side.
    const QVariant other = headerValue(field.toUpper() == kDepo ? kTransferDepo : kDepo);
    // For example, with DEPO_ID = 3, setting TRANSFER_DEPO_ID to 3 is refused and setting it to 4
    // is accepted.
    if (!other.isNull() && other.toLongLong() == depoId.toLongLong())
        return transferRefusal(depoId, other);
    return {};
}

void StockReceipt::setWarehouse(const QString& field, const QVariant& depoId)
{
    if (const QString why = warehouseRefusal(field, depoId); !why.isEmpty())
        throw Refused(why);
    setHeaderValue(field.toUpper(), depoId);
}

QString StockReceipt::saveReceipt()
{
    if (const QString why = refusal(); !why.isEmpty())
        throw Refused(why);
    // The text returned by Document::save() is passed through unchanged.
    return save();
}

} // namespace ledgers
