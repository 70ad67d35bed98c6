/*
 * Maintains the barkod label queue table and the checks around it. addProducts and
 * addDocumentLines insert queue rows with keys drawn from gen_barkod_id. addToQueue and
 * removeFromQueue change the queue inside its dataset's transaction: they commit with
 * commitRetaining on success, and on any exception they roll back with rollbackRetaining, refresh
 * and rethrow. printsRetailBarcode, badCheckDigits and badCheckDigitWarning find barcodes whose
 * check digit fails, and templateFile and templateCaption name the numbered label templates.
 */
#include "tools/labelqueue.h"

#include "data/dataset.h"
#include "data/query.h"
#include "data/transaction.h"
#include "report/barcode.h"
#include "report/model.h"
#include "store/prices.h"

#include <QSet>

#include <utility>

namespace tools::labels {

QString queueSql()
{
    return store::prices::labelQueueSql();
}

// Queues one copy per id, so an id that appears twice in the list gives two queue rows.
void addProducts(data::Database* db, data::Transaction* tr, const QList<int>& productIds)
{
    data::Query q(db, tr, QStringLiteral("insert into barkod (id, stok_kart_id, basim_adedi) values (gen_id(gen_barkod_id, 1), :S, 1)"));
    for (int id : productIds) {
        q.setParam(QStringLiteral("S"), id);
        q.exec();
    }
}

namespace {

// The commit runs only when the change returns normally. A throw rolls back, refreshes the dataset
// so it matches the database again, and rethrows.
template <class F>
void changeQueue(data::DataSet* queue, F&& change)
{
    try {
        std::forward<F>(change)();
    } catch (...) {
        queue->transaction()->rollbackRetaining();
        queue->refresh();
        throw;
    }
    commitQueue(queue);
}

} // namespace

void commitQueue(data::DataSet* queue)
{
    // A pending edit is posted first so that it goes into the same commit.
    if (queue->isEditing())
        queue->post();
    queue->transaction()->commitRetaining();
    queue->refresh();
}

void addToQueue(data::DataSet* queue, const QList<int>& productIds)
{
    // An empty list returns early, avoiding a commit and a refresh that would change nothing.
    if (productIds.isEmpty())
        return;
    changeQueue(queue, [&] { addProducts(queue->database(), queue->transaction(), productIds); });
}

void removeFromQueue(data::DataSet* queue, const QList<QVariant>& ids)
{
    changeQueue(queue, [&] {
        data::Query del(queue->database(), queue->transaction(), QStringLiteral("delete from barkod where id = :ID"));
        for (const QVariant& id : ids) {
            del.setParam(QStringLiteral("ID"), id);
            del.exec();
        }
    });
}

QueuedLabels addDocumentLines(data::Database* db, data::Transaction* tr, LabelDocument kind, const QVariant& documentId)
{
    // Only lines with a product and a positive quantity are taken, and only from a parent document
    // of the given type; the numbers in the SQL are compared as they stand.
    const QString lines =
        kind == LabelDocument::PurchaseInvoice
            ? QStringLiteral("from fatura_satir s where s.fatura_id = :ID and s.stok_id is not null and s.miktar > 0 "
                             "and exists (select 1 from fatura f where f.id = s.fatura_id and f.tipi = 70)")
            : QStringLiteral("from stok_fis_satir s where s.fis_id = :ID and s.stok_id is not null and s.miktar > 0 "
                             "and exists (select 1 from stok_fis f where f.id = s.fis_id and f.giris_cikis = 1)");
    // A whole quantity below 100000 becomes the number of copies; anything else gives 1. For
    // example, 12 gives 12, while 2.5 and 150000 each give 1.
    const QString copies = QStringLiteral("iif(s.miktar = trunc(s.miktar) and s.miktar < 100000, cast(s.miktar as integer), 1)");
    const QVariantMap id{{QStringLiteral("ID"), documentId}};
    QueuedLabels queued;
    // Counting first tells the caller the rows and copies, and it lets the insert be skipped when
    // nothing matches.
    data::Query count(db, tr, QStringLiteral("select count(*), sum(%1) %2").arg(copies, lines));
    count.setParams(id);
    count.exec();
    if (count.next()) {
        queued.rows = count.value(0).toInt();
        // With no matching rows, the sum is null, which toInt turns into 0.
        queued.copies = count.value(1).toInt();
    }
    count.close();
    if (queued.rows > 0)
        data::Query::execute(db, tr,
                             // Keys drawn over the lines in their order, so the labels come out as listed.
                             QStringLiteral("insert into barkod (id, stok_kart_id, basim_adedi) "
                                            "select gen_id(gen_barkod_id, 1), x.stok_id, x.adet "
                                            "from (select s.id, s.stok_id, %1 as adet %2 order by s.id) x")
                                 .arg(copies, lines),
                             id);
    return queued;
}

// A template that fails to load gives false. The result is true when any barcode item is not Code
// 128 and its data mentions BARKOD, ignoring case.
bool printsRetailBarcode(const QString& templatePath)
{
    report::Template t;
    QString error;
    if (!t.load(templatePath, &error))
        return false;
    for (const report::Page& page : t.pages)
        for (const report::Band& band : page.bands)
            for (const report::Item& item : band.items)
                if (item.type == report::ItemType::Barcode && item.barcode != report::BarcodeType::Code128
                    && item.data.contains(QStringLiteral("BARKOD"), Qt::CaseInsensitive))
                    return true;
    return false;
}

QStringList badCheckDigits(data::DataSet* queue)
{
    QStringList bad;
    if (!queue || !queue->isOpen())
        return bad;
    // All rows are fetched first so that rowCount covers the whole queue and not only the part
    // loaded so far.
    queue->fetchAllRows();
    const int barcode = queue->fieldIndex(QStringLiteral("BARKOD")), name = queue->fieldIndex(QStringLiteral("STOK_ADI"));
    QSet<QString> seen;
    for (int r = 0; r < queue->rowCount(); ++r) {
        const QString code = queue->value(r, barcode).toString().trimmed();
        // Only codes found bad go into `seen`, so each bad code is listed once, under the product
        // name of its first row.
        if (seen.contains(code) || !report::chooseSymbology(code).badCheckDigit)
            continue;
        seen.insert(code);
        bad << QStringLiteral("%1  %2").arg(code, queue->value(r, name).toString());
    }
    return bad;
}

QString badCheckDigitWarning(const QStringList& bad)
{
    if (bad.isEmpty())
        return {};
    // At most 20 codes are listed, followed by the remainder; for example, 25 bad codes give 20
    // lines and "... ve 5 barkod daha".
    const int shown = 20;
    QStringList lines{QStringLiteral("Şu barkodların kontrol hanesi yanlış; EAN olarak basılırlarsa başka bir ürün gibi "
                                     "okunurlar. Etiketlerine Code 128 olarak basılacaklar:"),
                      QString()};
    for (int i = 0; i < bad.size() && i < shown; ++i)
        lines << QStringLiteral("  ") + bad.at(i);
    if (bad.size() > shown)
        lines << QStringLiteral("  ... ve %1 barkod daha").arg(bad.size() - shown);
    return lines.join(u'\n');
}

// Template files are numbered by n and sit under a relative "Barkod" directory.
QString templateFile(int n)
{
    return QStringLiteral("Barkod/%1.fr3").arg(n);
}

QString templateCaption(int n)
{
    return QStringLiteral("Etiket Şablon - %1").arg(n);
}

} // namespace tools::labels
