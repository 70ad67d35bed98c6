/*
 * Edits one document (header, plus lines and VAT totals where its layout has them) inside a
 * transaction of its own. The data sets are copies of the data module's, bound to that
 * transaction, so every change is posted to the database at once but stays uncommitted until
 * save(). start(), open() or startCopy() mark the document open. Each edit then posts, re-reads
 * the header, reopens the VAT rows and emits headerChanged or linesChanged. save() commits,
 * cancel() rolls back and remove() deletes and commits; each then calls finish(), after which
 * edits throw. A static list of live documents lets a lock conflict be traced to a window open in
 * this same program.
 */
#include "documents/document.h"

#include "data/database.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/savepoint.h"
#include "data/transaction.h"
#include "store/datamodule.h"
#include "store/fisno.h"
#include "store/saveguard.h"
#include "ui/messageservice.h"

#include <QDate>
#include <QRegularExpression>
#include <QThread>

#include <stdexcept>

namespace documents {

namespace {

// Used both as the key column name and as the name of the query parameter that carries it.
const QString kId = QStringLiteral("ID");

// Null, invalid, empty text or a value converting to 0 all count as no key; a non-numeric string
// such as "abc" also converts to 0 and so counts as empty.
bool isEmptyKey(const QVariant& v)
{
    return v.isNull() || !v.isValid() || v.toString().isEmpty() || v.toLongLong() == 0;
}

// Column names reach SQL text only from this code, never from a user; still, refuse anything
// that is not a plain column name.
QString columnName(const QString& field)
{
    // Upper-cased before matching, so "tarih" becomes "TARIH"; a name such as "a.b" or "1X" throws
    // std::invalid_argument.
    static const QRegularExpression plain(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    const QString upper = field.toUpper();
    if (!plain.match(upper).hasMatch())
        throw std::invalid_argument("not a column name");
    return upper;
}

// Builds a fresh data set on the given transaction, taking only the named data-module set's select
// SQL, table and key (when it has a table), generator and read-only flag; the parent owns it.
data::DataSet* copyOf(TFrm_DataModule* dm, const char* name, data::Transaction* tr, QObject* parent)
{
    data::DataSet* src = dm->dataSet(QLatin1String(name));
    auto* ds = new data::DataSet(dm->IBDatabase, tr, parent);
    ds->setObjectName(QLatin1String(name));
    ds->setSelectSql(src->selectSql());
    if (!src->table().isEmpty())
        ds->setTable(src->table(), src->keyField());
    ds->setGenerator(src->generator());
    ds->setReadOnly(src->isReadOnly());
    return ds;
}

// A write the database refused leaves the row as it was read, not half-edited.
template <class F>
void orUndo(data::DataSet* ds, F&& write)
{
    // Cancels only if the row is still in edit state, then rethrows the same exception.
    try {
        write();
    } catch (...) {
        if (ds->isEditing())
            ds->cancel();
        throw;
    }
}

} // namespace

RetryWait defaultRetryWait()
{
    // Attempts 1 to 50 each sleep 100 ms and allow another try; attempt 51 gives up, so a lock is
    // waited on for about five seconds in all.
    return [](int attempt) {
        if (attempt > 50)
            return false;
        QThread::msleep(100);
        return true;
    };
}

const Layout& layoutOf(store::DocumentTable table)
{
    using T = store::DocumentTable;
    // Each entry gives, in order: the table, its header table, its lines table, the link column,
    // then the names of the header, lines and VAT data sets. Cari and kasa documents have no lines
    // and no VAT set.
    static const Layout layouts[] = {
        {T::StokFis, QStringLiteral("STOK_FIS"), QStringLiteral("STOK_FIS_SATIR"), QStringLiteral("FIS_ID"), "Tbl_Stok_Fis",
         "Tbl_Stok_Fis_Satir", nullptr},
        {T::CariFis, QStringLiteral("CARI_FIS"), {}, {}, "Tbl_Cari_Fis", nullptr, nullptr},
        {T::KasaFis, QStringLiteral("KASA_FIS"), {}, {}, "Tbl_Kasa_Fis", nullptr, nullptr},
        {T::Irsaliye, QStringLiteral("IRSALIYE"), QStringLiteral("IRSALIYE_SATIR"), QStringLiteral("IRSALIYE_ID"),
         "Tbl_Irsaliye", "Tbl_Irsaliye_Satir", nullptr},
        {T::Fatura, QStringLiteral("FATURA"), QStringLiteral("FATURA_SATIR"), QStringLiteral("FATURA_ID"), "Tbl_Fatura",
         "Tbl_Fatura_Satir", "Tbl_Kdv_Toplam"},
        {T::Siparis, QStringLiteral("SIPARIS"), QStringLiteral("SIPARIS_SATIR"), QStringLiteral("SIPARIS_ID"), "Tbl_Siparis",
         "Tbl_Siparis_Satir", "Tbl_Kdv_Siparis"},
    };
    for (const Layout& l : layouts)
        if (l.table == table)
            return l;
    // An unlisted table falls back to the stock receipt layout.
    return layouts[0];
}

// Every document of this program run, so that a lock met on a row can be told apart: held
// by another till, or by a window open here.
static QList<const Document*>& liveDocuments()
{
    // The constructor adds each document and the destructor removes it.
    static QList<const Document*> all;
    return all;
}

bool Document::editedHere(store::DocumentTable table, const QVariant& id)
{
    // Only an open, editable document of the same table with an equal id counts; a null id never
    // matches.
    for (const Document* d : liveDocuments())
        if (d->table() == table && d->isOpen() && !d->isViewOnly() && !id.isNull() && d->id() == id)
            return true;
    return false;
}

Document::Document(TFrm_DataModule* dm, store::DocumentTable table, QObject* parent)
    : QObject(parent)
    , m_dm(dm)
    , m_layout(layoutOf(table))
    , m_wait(defaultRetryWait())
{
    // With a transaction of its own, the document keeps its writes apart from other windows until
    // save commits them.
    m_tr = new data::Transaction(dm->IBDatabase, this);
    m_tr->setObjectName(QStringLiteral("Tr_Belge"));
    m_header = copyOf(dm, m_layout.headerDataSet, m_tr, this);
    if (m_layout.linesDataSet) {
        m_lines = copyOf(dm, m_layout.linesDataSet, m_tr, this);
        // The lines follow the current header row, matching their link column to its ID.
        m_lines->setMaster(m_header, {{m_layout.linkField, kId}});
    }
    if (m_layout.vatDataSet) {
        m_vat = copyOf(dm, m_layout.vatDataSet, m_tr, this);
        // The VAT rows are only displayed; reopenVat re-reads them with m_id after each change.
        m_vat->setReadOnly(true);
    }
    liveDocuments().append(this);
}

Document::~Document()
{
    // Removed first, so editedHere stops seeing this document even if the rollback below throws.
    liveDocuments().removeOne(this);
    // A document that was saved, cancelled or removed has already ended its transaction.
    if (!m_open)
        return;
    try {
        // Any edits that were never saved are discarded here.
        m_tr->rollback();
    } catch (const data::DbError&) {
        // The connection is gone; the server drops the transaction with it.
    }
}

void Document::start(int tipi)
{
    // startDocument creates the header row (and may fill lines), then returns its id, the proposed
    // number and the counter.
    const store::NewDocument doc = store::startDocument(*m_dm, {m_layout.table, tipi}, m_header, m_lines);
    if (m_header->isEditing())
        m_header->post();
    m_id = doc.id;
    m_new = true;
    m_open = true;
    m_viewOnly = false;
    m_proposed = doc.evrakNo;
    // A counter of 0 means no automatic numbering: renumberIfTaken and takeNumber then leave the
    // number alone.
    m_counter = doc.evrakNoSayaci.value_or(0);
    if (m_lines && !m_lines->isOpen())
        m_lines->open();
    reopenVat();
    emit headerChanged();
    emit linesChanged();
}

bool Document::open(const QVariant& id, OpenMode mode)
{
    // In view mode both data sets are read-only, and requireEditable makes every edit method
    // throw.
    m_viewOnly = mode == OpenMode::View;
    m_header->setReadOnly(m_viewOnly);
    if (m_lines)
        m_lines->setReadOnly(m_viewOnly);
    m_header->setParam(kId, id);
    m_header->open();
    // No header row with that id: the document is not marked open.
    if (m_header->isEmpty()) {
        m_header->close();
        return false;
    }
    m_id = id;
    m_new = false;
    m_open = true;
    // An opened document has no proposal and no counter, so save keeps the number it already has.
    m_proposed.clear();
    m_counter = 0;
    if (m_lines && !m_lines->isOpen())
        m_lines->open();
    reopenVat();
    emit headerChanged();
    emit linesChanged();
    return true;
}

// --- copies (stock receipts) -------------------------------------------------------------

namespace {

// The stored columns of a table but its key (and the lines' link), in their order.
QStringList copiedColumns(data::Database* db, data::Transaction* tr, const QString& table, const QStringList& skip)
{
    // Firebird pads system names, so each name is trimmed. Each one also passes through
    // columnName, which throws on anything unusual.
    data::Query q(db, tr,
                  QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = :T "
                                 "order by rdb$field_position"));
    q.setParam(QStringLiteral("T"), table);
    q.exec();
    QStringList columns;
    while (q.next()) {
        const QString c = columnName(q.value(0).toString());
        if (!skip.contains(c))
            columns << c;
    }
    return columns;
}

} // namespace

// Copies a document into a new one within m_tr: it checks that the source exists, takes a new id
// from the header generator, copies the header row, then copies the lines with fresh ids. Returns
// false when the source is missing.
bool Document::startCopy(const QVariant& sourceId)
{
    data::Database* db = m_dm->IBDatabase;
    const auto run = [&](const QString& sql, const QVariantMap& params) { return data::Query::execute(db, m_tr, sql, params); };
    try {
        if (data::Query::scalar(db, m_tr, QStringLiteral("select id from %1 where id = :ID").arg(m_layout.headerTable),
                                {{kId, sourceId}})
                .isNull())
            return false;
        // The generator name goes through columnName before it is put into the SQL text.
        const QVariant id = data::Query::scalar(
            db, m_tr, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(columnName(m_header->generator())));
        // The header first: the lines' foreign key needs it.
        const QString head = copiedColumns(db, m_tr, m_layout.headerTable, {kId}).join(QStringLiteral(", "));
        // With columns "TARIH, CARI_ID" this becomes "insert into STOK_FIS (id, TARIH, CARI_ID)
        // select :NEW, TARIH, CARI_ID from STOK_FIS where id = :ID".
        run(QStringLiteral("insert into %1 (id, %2) select :NEW, %2 from %1 where id = :ID").arg(m_layout.headerTable, head),
            {{QStringLiteral("NEW"), id}, {kId, sourceId}});
        if (m_lines) {
            const QString cols =
                copiedColumns(db, m_tr, m_layout.linesTable, {kId, m_layout.linkField}).join(QStringLiteral(", "));
            // Every copied line takes a new id from the lines generator and links to :NEW;
            // ordering by id keeps the source's line order.
            run(QStringLiteral("insert into %1 (id, %2, %3) select gen_id(%4, 1), :NEW, %3 from %1 where %2 = :ID order by id")
                    .arg(m_layout.linesTable, m_layout.linkField, cols, columnName(m_lines->generator())),
                {{QStringLiteral("NEW"), id}, {kId, sourceId}});
        }
        // The copy is editable even if a view-only document was opened before.
        m_header->setReadOnly(false);
        if (m_lines)
            m_lines->setReadOnly(false);
        m_header->setParam(kId, id);
        m_header->open();
        m_id = id;
    } catch (...) {
        // Rolls back the whole transaction, which drops the inserted rows together with anything
        // else pending in it. m_open has not been changed yet.
        m_tr->rollback();
        throw;
    }
    // Marked new but with counter 0: the copy keeps the source's EVRAK_NO and is not renumbered at
    // save.
    m_new = true;
    m_open = true;
    m_viewOnly = false;
    m_proposed.clear();
    m_counter = 0;
    if (m_lines && !m_lines->isOpen())
        m_lines->open();
    reopenVat();
    emit headerChanged();
    emit linesChanged();
    return true;
}

int Document::tipi() const
{
    // Returns 0 while the header is closed.
    return m_header->isOpen() ? m_header->value(QStringLiteral("TIPI")).toInt() : 0;
}

QVariant Document::headerValue(const QString& field) const
{
    // A null QVariant when the header is closed or has no such field.
    return m_header->isOpen() && m_header->hasField(field) ? m_header->value(field) : QVariant();
}

int Document::lineCount() const
{
    return m_lines && m_lines->isOpen() ? m_lines->rowCount() : 0;
}

void Document::requireEditable() const
{
    // These texts are meant for the user, so they are in Turkish.
    if (!m_open)
        throw std::runtime_error("Belge açık değil.");
    if (m_viewOnly)
        throw std::runtime_error("Bu belge yalnızca incelenebilir; değiştirilemez.");
}

void Document::postHeader()
{
    if (m_header->isEditing())
        m_header->post();
}

void Document::readHeader()
{
    // A header row in edit state is not refreshed, since that would drop the pending edit;
    // otherwise the row is reloaded to show values the database computed.
    if (!m_header->isEditing())
        m_header->refreshCurrent();
    emit headerChanged();
}

void Document::reopenVat()
{
    if (!m_vat)
        return;
    // The VAT set's parameter is named after the link column, for example FATURA_ID for invoices.
    m_vat->setParam(m_layout.linkField, m_id);
    m_vat->open();
}

void Document::carryIntoLines(const QString& field, const QVariant& value, bool onlyOwnLines)
{
    // Does nothing when the document has no lines, none exist yet, or the lines lack the field.
    if (!m_lines || lineCount() == 0 || !m_lines->hasField(field))
        return;
    QString sql = QStringLiteral("update %1 set %2 = :V where %3 = :ID")
                      .arg(m_layout.linesTable, columnName(field), m_layout.linkField);
    // Lines taken from a dispatch note keep what the note says.
    if (onlyOwnLines && carriesDispatchLink())
        sql += QStringLiteral(" and coalesce(irsaliye_id, 0) = 0");
    // The update bypasses the data set, so the lines are refreshed afterwards to show the new
    // values.
    data::Query::execute(m_dm->IBDatabase, m_tr, sql, {{QStringLiteral("V"), value}, {kId, m_id}});
    m_lines->refresh();
    emit linesChanged();
}

void Document::setHeaderValue(const QString& field, const QVariant& value)
{
    requireEditable();
    // Upper-cased so the comparisons below match whatever case the caller used.
    const QString f = field.toUpper();
    // Written even without lines: new lines take STOK_ISLE over from the header.
    orUndo(m_header, [&] {
        m_header->edit();
        m_header->setValue(f, value);
        m_header->post();
    });
    // TARIH, CARI_ID and EVRAK_NO go to every line; DEPO_ID and TRANSFER_DEPO_ID go only for stock
    // receipts; STOK_ISLE goes only to lines not taken from a dispatch note.
    static const QStringList carried = {QStringLiteral("TARIH"), QStringLiteral("CARI_ID"), QStringLiteral("EVRAK_NO")};
    if (carried.contains(f)
        || (m_layout.table == store::DocumentTable::StokFis
            && (f == QLatin1String("DEPO_ID") || f == QLatin1String("TRANSFER_DEPO_ID"))))
        carryIntoLines(f, value, false);
    else if (f == QLatin1String("STOK_ISLE"))
        carryIntoLines(f, value, true);
    // Read again after the carry, so header values derived from the lines are current.
    readHeader();
    reopenVat();
}

void Document::setAmountValue(const QString& field, const QVariant& value)
{
    requireEditable();
    // Only documents that have lines and an ISLEM column need the rewrite.
    const bool repost = lineCount() > 0 && m_header->hasField(QStringLiteral("ISLEM"));
    orUndo(m_header, [&] {
        m_header->edit();
        m_header->setValue(field, value);
        if (repost)
            m_header->setValue(QStringLiteral("ISLEM"), 1);
        m_header->post();
    });
    if (repost) {
        // ISLEM 1 makes the database rewrite every line with the new document amounts.
        orUndo(m_header, [&] {
            // A second post sets the flag back to 0, so it stays 0 between changes.
            m_header->edit();
            m_header->setValue(QStringLiteral("ISLEM"), 0);
            m_header->post();
        });
        m_lines->refresh();
        emit linesChanged();
    }
    readHeader();
    reopenVat();
}

void Document::setClosedInvoice(bool closed, const QVariant& kasaId)
{
    requireEditable();
    orUndo(m_header, [&] {
        m_header->edit();
        // Stored as the text "True" or "False"; an open invoice clears KASA_ID.
        m_header->setValue(QStringLiteral("KAPALI_FATURA"), closed ? QStringLiteral("True") : QStringLiteral("False"));
        m_header->setValue(QStringLiteral("KASA_ID"), closed ? kasaId : QVariant());
        m_header->post();
    });
    readHeader();
}

int Document::addLine(const NewLine& line)
{
    requireEditable();
    if (!m_lines)
        throw std::logic_error("document without lines");
    // The header is posted first, so the values copied below are the saved ones.
    postHeader();
    if (!m_lines->isOpen())
        m_lines->open();
    data::DataSet* l = m_lines;
    auto copy = [&](const char* field) {
        const QString f = QLatin1String(field);
        if (l->hasField(f) && m_header->hasField(f))
            l->setValue(f, m_header->value(f));
    };
    // The new row goes at the end; after the post, currentRow is the index that is returned.
    l->last();
    l->append();
    l->setValue(m_layout.linkField, m_id);
    // Each copy happens only when both the line and the header have the field.
    copy("GIRIS_CIKIS");
    copy("TARIH");
    copy("CARI_ID");
    copy("EVRAK_NO");
    copy("TIPI");
    copy("STOK_ISLE");
    l->setValue(QStringLiteral("STOK_ID"), line.stokId);
    // A null quantity defaults to 1.
    l->setValue(QStringLiteral("MIKTAR"), line.miktar.isNull() ? QVariant(1.0) : line.miktar);
    if (m_layout.table == store::DocumentTable::StokFis) {
        copy("DEPO_ID");
        copy("TRANSFER_DEPO_ID");
    } else if (l->hasField(QStringLiteral("DEPO_ID"))) {
        // Documents other than stock receipts take the default depot from the settings row.
        m_dm->openSettings();
        l->setValue(QStringLiteral("DEPO_ID"), m_dm->Tbl_Tanimlar->value(QStringLiteral("DEPO_ID")));
    }
    if (m_layout.table == store::DocumentTable::Siparis && l->hasField(QStringLiteral("TESLIM_TARIHI"))) {
        const QVariant teslim = m_header->value(QStringLiteral("TESLIM_TARIHI"));
        // Order lines take the header's delivery date, or today when it has none.
        l->setValue(QStringLiteral("TESLIM_TARIHI"), teslim.isNull() ? QVariant(QDate::currentDate()) : teslim);
    }
    // The caller's values come last and override anything copied above.
    for (auto it = line.values.cbegin(); it != line.values.cend(); ++it)
        l->setValue(it.key(), it.value());
    // A refused post cancels the appended row.
    orUndo(l, [&] { l->post(); });
    const int row = l->currentRow();
    readHeader();
    reopenVat();
    emit linesChanged();
    return row;
}

int Document::addOrMerge(const QVariant& stokId, double miktar)
{
    requireEditable();
    // The first line with an equal STOK_ID takes the added quantity, so 2 plus 3 gives 5. No new
    // line is made.
    for (int row = 0; row < lineCount(); ++row) {
        if (m_lines->value(row, QStringLiteral("STOK_ID")) == stokId) {
            const double now = m_lines->value(row, QStringLiteral("MIKTAR")).toDouble();
            setLineValue(row, QStringLiteral("MIKTAR"), now + miktar);
            return row;
        }
    }
    // No line holds this stock item, so a new one is added with no extra values.
    return addLine({stokId, miktar, {}});
}

void Document::setLineValue(int row, const QString& field, const QVariant& value)
{
    requireEditable();
    postHeader();
    m_lines->setCurrentRow(row);
    orUndo(m_lines, [&] {
        m_lines->edit();
        m_lines->setValue(field, value);
        m_lines->post();
    });
    readHeader();
    reopenVat();
    emit linesChanged();
}

void Document::setEveryLine(const QString& field, const QVariant& value)
{
    requireEditable();
    if (lineCount() == 0)
        return;
    postHeader();
    // A single update reaches every line of the document; columnName checks the field name before
    // it enters the SQL.
    data::Query::execute(m_dm->IBDatabase, m_tr,
                         QStringLiteral("update %1 set %2 = :V where %3 = :ID")
                             .arg(m_layout.linesTable, columnName(field), m_layout.linkField),
                         {{QStringLiteral("V"), value}, {kId, m_id}});
    m_lines->refresh();
    readHeader();
    reopenVat();
    emit linesChanged();
}

Document::Removal Document::removeLine(int row)
{
    requireEditable();
    postHeader();
    m_lines->setCurrentRow(row);
    Removal what = Removal::Line;
    // The link is read only when the lines have an IRSALIYE_ID column.
    const QVariant irsaliye =
        m_lines->hasField(QStringLiteral("IRSALIYE_ID")) ? m_lines->value(QStringLiteral("IRSALIYE_ID")) : QVariant();
    // An invoice line taken from a dispatch note removes every line of that note from this
    // invoice. The note is then reset to 'I' with no invoice, which is the state the claim in
    // transferDispatchNotes requires.
    if (m_layout.table == store::DocumentTable::Fatura && !isEmptyKey(irsaliye)) {
        // Every line of the note goes, and the note can be invoiced again.
        data::Query::execute(m_dm->IBDatabase, m_tr,
                             QStringLiteral("delete from fatura_satir where irsaliye_id = :P1 and fatura_id = :ID"),
                             {{QStringLiteral("P1"), irsaliye}, {kId, m_id}});
        data::Query::execute(m_dm->IBDatabase, m_tr,
                             QStringLiteral("update irsaliye set fatura_id = null, fatura_irsaliye = 'I' where id = :P2"),
                             {{QStringLiteral("P2"), irsaliye}});
        m_lines->refresh();
        what = Removal::DispatchNote;
    } else {
        // Any other line: only the current row is deleted.
        m_lines->remove();
    }
    readHeader();
    reopenVat();
    emit linesChanged();
    return what;
}

int Document::transferDispatchNotes(const QList<QVariant>& irsaliyeIds)
{
    requireEditable();
    // Only invoices take dispatch notes; an empty list returns 0 and changes nothing.
    if (m_layout.table != store::DocumentTable::Fatura || irsaliyeIds.isEmpty())
        return 0;
    postHeader();
    data::Database* db = m_dm->IBDatabase;
    // Everything of this transfer, or nothing of it.
    return withinSavepoint("DISPATCH_TRANSFER", [&] {
        int added = 0;
        // The claim matches only a note that is still 'I' and not invoiced, so exactly one
        // affected row means this invoice took it.
        data::Query claim(db, m_tr,
                          QStringLiteral("update irsaliye set fatura_id = :F, fatura_irsaliye = 'F' "
                                         "where id = :ID and fatura_irsaliye = 'I' and fatura_id is null"));
        data::Query source(db, m_tr,
                           QStringLiteral("select id, stok_id, miktar, depo_id, tipi, stok_isle from irsaliye_satir "
                                          "where irsaliye_id = :ID order by id"));
        data::Query insert(db, m_tr,
                           QStringLiteral("insert into fatura_satir (id, fatura_id, giris_cikis, tarih, cari_id, evrak_no, stok_id, "
                                          "irsaliye_id, irsaliye_satir_id, miktar, depo_id, tipi, stok_isle) values "
                                          "(gen_id(gen_fatura_satir_id, 1), :F, :GC, :T, :C, :E, :S, :I, :IS, :M, :D, :TP, :SI)"));
        for (const QVariant& irsaliye : irsaliyeIds) {
            claim.setParams({{QStringLiteral("F"), m_id}, {QStringLiteral("ID"), irsaliye}});
            try {
                claim.exec();
            } catch (const data::DbError& e) {
                // A lock conflict means another transaction holds the note's row; any other error
                // is rethrown unchanged.
                if (!e.isLockConflict())
                    throw;
                throw std::runtime_error("İrsaliye şu anda başka bir kullanıcı tarafından faturalandırılıyor; "
                                         "hiçbir satır aktarılmadı.");
            }
            // No row was affected: the note is already claimed or no longer exists.
            if (claim.affectedRows() != 1)
                throw std::runtime_error("İrsaliye başka bir faturaya aktarılmış ya da silinmiş; hiçbir satır aktarılmadı.");
            source.setParam(QStringLiteral("ID"), irsaliye);
            source.exec();
            const QList<QVariantMap> rows = source.fetchAll();
            // A note without lines would be marked invoiced with nothing on the invoice, and
            // could then neither be edited nor taken back.
            if (rows.isEmpty())
                throw std::runtime_error("Satırı olmayan irsaliye faturaya aktarılamaz; hiçbir satır aktarılmadı.");
            for (const QVariantMap& r : rows) {
                // The header supplies direction, date, account and number. The note line supplies
                // stock, quantity, depot, type and STOK_ISLE, and IS keeps the note line's id.
                insert.setParams({{QStringLiteral("F"), m_id},
                                  {QStringLiteral("GC"), m_header->value(QStringLiteral("GIRIS_CIKIS"))},
                                  {QStringLiteral("T"), m_header->value(QStringLiteral("TARIH"))},
                                  {QStringLiteral("C"), m_header->value(QStringLiteral("CARI_ID"))},
                                  {QStringLiteral("E"), m_header->value(QStringLiteral("EVRAK_NO"))},
                                  {QStringLiteral("S"), r.value(QStringLiteral("STOK_ID"))},
                                  {QStringLiteral("I"), irsaliye},
                                  {QStringLiteral("IS"), r.value(QStringLiteral("ID"))},
                                  {QStringLiteral("M"), r.value(QStringLiteral("MIKTAR"))},
                                  {QStringLiteral("D"), r.value(QStringLiteral("DEPO_ID"))},
                                  {QStringLiteral("TP"), r.value(QStringLiteral("TIPI"))},
                                  {QStringLiteral("SI"), r.value(QStringLiteral("STOK_ISLE"))}});
                insert.exec();
                // Counts lines across all notes: two notes with 3 and 4 lines return 7.
                ++added;
            }
        }
        return added;
    });
}

int Document::transferOrderLines(const QList<QVariant>& siparisSatirIds, QStringList* skipped)
{
    requireEditable();
    const bool invoice = m_layout.table == store::DocumentTable::Fatura;
    // Only invoices and dispatch notes take order lines; an empty list returns 0.
    if ((!invoice && m_layout.table != store::DocumentTable::Irsaliye) || siparisSatirIds.isEmpty())
        return 0;
    postHeader();
    data::Database* db = m_dm->IBDatabase;
    m_dm->openSettings();
    // Every inserted line gets the default depot from the settings row.
    const QVariant depo = m_dm->Tbl_Tanimlar->value(QStringLiteral("DEPO_ID"));
    return withinSavepoint("ORDER_TRANSFER", [&] {
        int added = 0;
        data::Query source(db, m_tr,
                           QStringLiteral("select s.siparis_id, s.stok_id, s.bekleyen_miktar, s.statu, s.statu_siparis, s.fiyat, s.kdv_durum, "
                                          "s.kdv_orani, s.iskonto_orani, s.alt_isk, st.stok_adi from siparis_satir s "
                                          "left join stok st on st.id = s.stok_id where s.id = :ID"));
        // Invoices also take the order's price, VAT and discount columns; for dispatch notes %3
        // and %5 stay empty.
        const QString columns = invoice ? QStringLiteral(", fiyat, kdv_durum, kdv_orani, iskonto_orani, alt_isk") : QString();
        const QString values = invoice ? QStringLiteral(", :FY, :KD, :KO, :IO, :AI") : QString();
        data::Query insert(db, m_tr,
                           QStringLiteral("insert into %1 (id, %2, giris_cikis, tarih, tipi, cari_id, evrak_no, stok_id, "
                                          "siparis_satir_id, miktar, depo_id%3) values (gen_id(%4, 1), :H, :GC, :T, :TP, :C, :E, "
                                          ":S, :SS, :M, :D%5)")
                               .arg(m_layout.linesTable, m_layout.linkField, columns, m_lines->generator(), values));
        for (const QVariant& id : siparisSatirIds) {
            source.setParam(QStringLiteral("ID"), id);
            source.exec();
            const QList<QVariantMap> rows = source.fetchAll();
            // rows.value(0) is an empty map when nothing was found, so the checks below fail and
            // the skipped name is empty text.
            const QVariantMap r = rows.value(0);
            const double pending = r.value(QStringLiteral("BEKLEYEN_MIKTAR")).toDouble();
            // A line is skipped when it is missing, when STATU or STATU_SIPARIS is not 1, or when
            // nothing is left pending. Otherwise the whole pending quantity is moved.
            if (rows.isEmpty() || r.value(QStringLiteral("STATU")).toInt() != 1
                || r.value(QStringLiteral("STATU_SIPARIS")).toInt() != 1 || pending <= 0) {
                if (skipped)
                    skipped->append(r.value(QStringLiteral("STOK_ADI")).toString());
                continue;
            }
            QVariantMap p = {{QStringLiteral("H"), m_id},
                             {QStringLiteral("GC"), m_header->value(QStringLiteral("GIRIS_CIKIS"))},
                             {QStringLiteral("T"), m_header->value(QStringLiteral("TARIH"))},
                             {QStringLiteral("TP"), m_header->value(QStringLiteral("TIPI"))},
                             {QStringLiteral("C"), m_header->value(QStringLiteral("CARI_ID"))},
                             {QStringLiteral("E"), m_header->value(QStringLiteral("EVRAK_NO"))},
                             {QStringLiteral("S"), r.value(QStringLiteral("STOK_ID"))},
                             {QStringLiteral("SS"), id},
                             {QStringLiteral("M"), pending},
                             {QStringLiteral("D"), depo}};
            if (invoice) {
                p.insert(QStringLiteral("FY"), r.value(QStringLiteral("FIYAT")));
                p.insert(QStringLiteral("KD"), r.value(QStringLiteral("KDV_DURUM")));
                p.insert(QStringLiteral("KO"), r.value(QStringLiteral("KDV_ORANI")));
                p.insert(QStringLiteral("IO"), r.value(QStringLiteral("ISKONTO_ORANI")));
                p.insert(QStringLiteral("AI"), r.value(QStringLiteral("ALT_ISK")));
            }
            insert.setParams(p);
            try {
                // The rules raise the order line's delivered quantity here, which locks it: a
                // second till taking the same line meets the lock instead of delivering it twice.
                insert.exec();
            } catch (const data::DbError& e) {
                if (!e.isLockConflict())
                    throw;
                // The lock may be held by an order window open in this same program; if so, the
                // user is told to save or close it.
                if (editedHere(store::DocumentTable::Siparis, r.value(QStringLiteral("SIPARIS_ID"))))
                    throw std::runtime_error("Sipariş satırı açık olan sipariş penceresinde değiştirildi; önce o pencereyi "
                                             "kaydedin ya da kapatın. Hiçbir satır aktarılmadı.");
                throw std::runtime_error("Sipariş satırı şu anda başka bir kullanıcı tarafından aktarılıyor; "
                                         "hiçbir satır aktarılmadı.");
            }
            ++added;
        }
        return added;
    });
}

// Runs body inside a savepoint and releases it only on success. An exception skips the release,
// refreshes the lines to what the database now holds, then propagates. Both callers use layouts
// that have lines, since m_lines is refreshed without a check.
int Document::withinSavepoint(const char* name, const std::function<int()>& body)
{
    int result = 0;
    try {
        data::Savepoint sp(m_dm->IBDatabase, m_tr, name);
        result = body();
        sp.release();
    } catch (...) {
        m_lines->refresh(); // what the savepoint left
        throw;
    }
    m_lines->refresh();
    readHeader();
    reopenVat();
    emit linesChanged();
    return result;
}

bool Document::accountLocked() const
{
    // Returns true when any line came from a dispatch note or an order line. A document without
    // lines, or without such link columns, returns false.
    if (!m_lines || lineCount() == 0)
        return false;
    QStringList links;
    if (carriesDispatchLink())
        links << QStringLiteral("coalesce(irsaliye_id, 0) <> 0");
    if (m_lines->hasField(QStringLiteral("SIPARIS_SATIR_ID")))
        links << QStringLiteral("coalesce(siparis_satir_id, 0) <> 0");
    if (links.isEmpty())
        return false;
    const QString sql = QStringLiteral("select first 1 1 from %1 where %2 = :ID and (%3)")
                            .arg(m_layout.linesTable, m_layout.linkField, links.join(QStringLiteral(" or ")));
    // The query returns null when no line matches.
    return !data::Query::scalar(m_dm->IBDatabase, m_tr, sql, {{kId, m_id}}).isNull();
}

// On a dispatch note's own lines IRSALIYE_ID is the link to their header, not to a note
// they were taken from.
bool Document::carriesDispatchLink() const
{
    // The name is compared case-insensitively to IRSALIYE_ID, so a dispatch note's own lines are
    // never taken as linked.
    return m_lines && m_lines->hasField(QStringLiteral("IRSALIYE_ID"))
           && m_layout.linkField.compare(QLatin1String("IRSALIYE_ID"), Qt::CaseInsensitive) != 0;
}

bool Document::linkedToDispatch() const
{
    if (!carriesDispatchLink())
        return false;
    const QString sql = QStringLiteral("select first 1 1 from %1 where %2 = :ID and coalesce(irsaliye_id, 0) <> 0")
                            .arg(m_layout.linesTable, m_layout.linkField);
    return !data::Query::scalar(m_dm->IBDatabase, m_tr, sql, {{kId, m_id}}).isNull();
}

QString Document::renumberIfTaken()
{
    requireEditable();
    // Works only for new documents that have a counter; all others return an empty string.
    if (!m_new || m_counter <= 0)
        return {};
    postHeader();
    const QString sql = QStringLiteral("select count(*) from %1 where evrak_no = :E and giris_cikis = :GC and id <> :ID")
                            .arg(m_layout.headerTable);
    // Counts other documents with the same number and the same GIRIS_CIKIS.
    const auto taken = [&](const QString& number) {
        return data::Query::scalar(m_dm->IBDatabase, m_tr, sql,
                                   {{QStringLiteral("E"), number},
                                    {QStringLiteral("GC"), m_header->value(QStringLiteral("GIRIS_CIKIS"))},
                                    {QStringLiteral("ID"), m_id}})
                   .toInt()
               > 0;
    };
    const QString current = m_header->value(QStringLiteral("EVRAK_NO")).toString();
    // An empty number, or one nobody else has, is kept and an empty string is returned.
    if (current.isEmpty() || !taken(current))
        return {};
    QString next = m_dm->Fis_No(m_counter);
    // Starts from the counter's next number and steps on while that number is taken, at most 1000
    // times.
    for (int guard = 0; !next.isEmpty() && taken(next) && guard < 1000; ++guard)
        next = fisno::increment(next);
    if (next.isEmpty() || next == current)
        return {};
    // Stored as the proposal before it is written, so takeNumber treats it as a kept proposal.
    m_proposed = next;
    setHeaderValue(QStringLiteral("EVRAK_NO"), next);
    return next;
}

QString Document::takeNumber()
{
    // Without a counter or a number, the typed number is saved as it is.
    const auto sayac = fisno::sayacOf(m_counter);
    const QString evrakNo = m_header->value(QStringLiteral("EVRAK_NO")).toString();
    if (!sayac || evrakNo.isEmpty())
        return evrakNo;
    const QString column = fisno::column(*sayac);
    // Only lock conflicts are retried, and only while m_wait allows; attempts count from 1.
    for (int attempt = 1;; ++attempt) {
        try {
            // Locks the settings row until this transaction ends: the read below sees the last
            // number any till saved, and nobody can take the same one before we commit.
            data::Query::execute(m_dm->IBDatabase, m_tr, QStringLiteral("update tanimlar set %1 = %1").arg(column));
            const QVariant stored = data::Query::scalar(
                m_dm->IBDatabase, m_tr, QStringLiteral("select first 1 %1 from tanimlar order by id").arg(column));
            QString number = evrakNo;
            QString counter;
            if (evrakNo == m_proposed) {
                // The proposal was kept: it becomes the next free number, whatever was saved meanwhile.
                number = fisno::propose(stored).number;
                // A proposal that skipped numbers in use (renumberIfTaken) is already later.
                if (fisno::isAfter(evrakNo, number))
                    number = evrakNo;
                counter = number;
            } else {
                // Typed by hand: the counter moves on to the proposal, as it always has.
                counter = fisno::writeBackValue(stored, m_proposed);
            }
            // The settings row is written only when the counter's value actually changes.
            if (!counter.isEmpty() && (stored.isNull() || stored.toString() != counter))
                data::Query::execute(m_dm->IBDatabase, m_tr, QStringLiteral("update tanimlar set %1 = :N").arg(column),
                                     {{QStringLiteral("N"), counter}});
            // When the final number differs from the typed one, both the header and every line get
            // it.
            if (number != evrakNo) {
                m_header->edit();
                m_header->setValue(QStringLiteral("EVRAK_NO"), number);
                m_header->post();
                carryIntoLines(QStringLiteral("EVRAK_NO"), number, false);
            }
            return number;
        } catch (const data::DbError& e) {
            if (!e.isLockConflict() || !m_wait || !m_wait(attempt))
                throw;
        }
    }
}

// Posts pending edits, runs the save guard, takes the number and commits, then finishes the
// document. Returns the number saved.
QString Document::save()
{
    requireEditable();
    postHeader();
    if (m_lines && m_lines->isEditing())
        m_lines->post();
    QString number = m_header->value(QStringLiteral("EVRAK_NO")).toString();
    data::Database* db = m_dm->IBDatabase;
    // A refused or declined save lets go of the rows it locked and leaves the document open as it was.
    data::Savepoint sp(db, m_tr, "RZ_KAYIT");
    try {
        // Before the number: the settings row is not held while the user reads a warning.
        store::guard::enforce(db, m_tr, m_layout.table, m_id, m_wait,
                               [](const QString& text) {
                                   return ui::MessageService::show(QStringLiteral("Uyarı"), text, ui::MessageIcon::Warning,
                                                                   ui::MessageButton::Yes | ui::MessageButton::No)
                                          == ui::MessageButton::Yes;
                               });
        if (m_new && m_counter > 0)
            number = takeNumber();
        m_tr->commit();
        // After the commit the savepoint no longer exists, so it must not be rolled back.
        sp.forget();
    } catch (...) {
        try {
            // Only a transaction that is still active can roll back to the savepoint; the header
            // row is then re-read to show the state before the save.
            if (m_tr->isActive()) {
                sp.rollback();
                m_header->refreshCurrent();
            }
        } catch (const data::DbError&) {
            // The transaction itself is gone; nothing is left to undo here.
        }
        throw;
    }
    // Finished only after a successful commit; a failed save leaves the document open.
    finish();
    // The cached settings row shows the counter as it now stands.
    if (m_counter > 0 && m_dm->Tbl_Tanimlar->isOpen() && !m_dm->Tbl_Tanimlar->isEditing())
        m_dm->Tbl_Tanimlar->refreshCurrent();
    notifyDocumentsChanged(m_layout.table);
    emit saved();
    return number;
}

void Document::cancel()
{
    if (!m_open)
        return;
    // Discards every unsaved change before closing the document.
    m_tr->rollback();
    finish();
    emit cancelled();
}

void Document::remove()
{
    requireEditable();
    try {
        // Deletes the header row and commits at once.
        data::Query::execute(m_dm->IBDatabase, m_tr,
                             QStringLiteral("delete from %1 where id = :ID").arg(m_layout.headerTable), {{kId, m_id}});
        m_tr->commit();
    } catch (...) {
        // On failure everything is rolled back and the document is closed anyway.
        m_tr->rollback();
        finish();
        throw;
    }
    finish();
    notifyDocumentsChanged(m_layout.table);
}

void Document::finish()
{
    // Only clears the flag: each caller has already ended the transaction.
    m_open = false;
}

void Document::refresh()
{
    if (!m_open)
        return;
    // Re-reads header, lines and VAT rows as this transaction sees them.
    m_header->refreshCurrent();
    if (m_lines)
        m_lines->refresh();
    reopenVat();
    emit headerChanged();
    emit linesChanged();
}

void Document::setHeaderValues(const QVariantMap& values)
{
    requireEditable();
    // With lines present, each value goes through setHeaderValue so carried fields reach the
    // lines; each one is posted separately.
    if (lineCount() > 0) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            setHeaderValue(it.key(), it.value());
        return;
    }
    // Without lines, all values go in a single edit and post, each name checked by columnName.
    orUndo(m_header, [&] {
        m_header->edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            m_header->setValue(columnName(it.key()), it.value());
        m_header->post();
    });
    readHeader();
    reopenVat();
}

} // namespace documents
