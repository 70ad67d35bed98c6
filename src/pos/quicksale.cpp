/*
 * Runs one quick sale at the till over the data module's datasets: Tbl_Fatura holds the header row
 * and Tbl_Fatura_Satir its lines, while settings and held sales are committed on Tr_Edit1. start,
 * or adoptStartedSale for a sale started elsewhere, opens the sale. scan and addProductById fill
 * it, and the discount setters make the database recompute it. pay finishes the sale and discard
 * throws it away. hold and resume move lines between the open sale and the beklet tables under
 * savepoints, and keep lists of claimed and superseded held-sale ids, which pay and discard clear.
 */
#include "quicksale.h"
#include "receiptlock.h"

#include "data/database.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/savepoint.h"
#include "data/transaction.h"
#include "store/documentevents.h"
#include "pos/specialbarcode.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/fisno.h"
#include "store/newdocument.h"
#include "store/saveguard.h"
#include "ui/messageservice.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>

namespace pos {

namespace {

bool digitsOnly(QStringView s)
{
    // An empty string is not all digits, so an empty prefix never counts as a numeric barcode.
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Drops the milliseconds: 14:03:27.815 becomes 14:03:27.
QTime toTheSecond(const QTime& t) { return QTime(t.hour(), t.minute(), t.second()); }

// Equal as the discount boxes see them: both empty, or the same number.
bool same(const QVariant& a, const QVariant& b)
{
    // Adding 1.0 to both sides lets qFuzzyCompare work near zero, where it would otherwise fail
    // for 0 against 0. A null value and 0 are not the same here.
    return a.isNull() == b.isNull() && (a.isNull() || qFuzzyCompare(1.0 + a.toDouble(), 1.0 + b.toDouble()));
}

// Every field other than Quantity maps to FIYAT.
QString lineColumn(QuickSale::LineField f) { return f == QuickSale::LineField::Quantity ? QStringLiteral("MIKTAR") : QStringLiteral("FIYAT"); }

QString headerColumn(QuickSale::DocumentField f)
{
    switch (f) {
    case QuickSale::DocumentField::DiscountRate: return QStringLiteral("ALT_ISK_ORAN");
    case QuickSale::DocumentField::DiscountAmount: return QStringLiteral("ALT_ISK_TUTAR");
    case QuickSale::DocumentField::Rounding: break;
    }
    // Rounding breaks out of the switch to this return, as does any value outside the enum.
    return QStringLiteral("YUVARLA");
}

// The column order matters: productBy reads the id by position 0 and the prices by name.
const char* kProductColumns = "select id, barkod, stok_adi, hizli_satis_fiyat, fiyat_1, fiyat_2, fiyat_3, satis_fiyat "
                              "from stok where ";

// Crash tests end the process at the n-th database call of payments (ROZUZA_TEST_KILL_AT=n,
// counted over the run); server-loss tests hold it there (ROZUZA_TEST_PAUSE_AT=n) while
// ROZUZA_TEST_PAUSE_FILE exists. Unset, it costs one comparison.
void paymentStep()
{
    // Read once per run. qEnvironmentVariableIntValue gives 0 when the variable is unset or not a
    // number, and 0 disables that test.
    static const int killAt = qEnvironmentVariableIntValue("ROZUZA_TEST_KILL_AT");
    static const int pauseAt = qEnvironmentVariableIntValue("ROZUZA_TEST_PAUSE_AT");
    static int step = 0;
    if (killAt <= 0 && pauseAt <= 0)
        return;
    ++step;
    if (step == killAt)
        std::raise(SIGKILL);
    if (step == pauseAt) {
        const QString flag = qEnvironmentVariable("ROZUZA_TEST_PAUSE_FILE");
        // Opening for writing creates the flag file. The loop then waits until something else
        // deletes it.
        QFile(flag).open(QIODevice::WriteOnly);
        while (QFile::exists(flag))
            QThread::msleep(10);
    }
}

} // namespace

// Attempts 1 to 200 each sleep 10 to 29 ms and allow a retry; attempt 201 gives up, so the waiting
// lasts between 2 and about 5.8 seconds.
RetryWait defaultRetryWait()
{
    // About five seconds of attempts: the other till holds the lock only while it commits.
    return [](int attempt) {
        if (attempt > 200)
            return false;
        QThread::msleep(10 + QRandomGenerator::global()->bounded(20));
        return true;
    };
}

namespace {
// When the settings row's lock was last taken, and how long the last payment held it.
QElapsedTimer g_locked;
// -1 means no hold time has been measured.
double g_lastHold = -1;
} // namespace

double lastReceiptLockHoldMs() { return g_lastHold; }

QString takeReceiptNumber(data::Database* db, data::Transaction* tr, const RetryWait& wait)
{
    // Only a lock conflict is retried, and only while wait allows it; any other error, a missing
    // wait, or wait returning false is rethrown to the caller.
    for (int attempt = 1;; ++attempt) {
        try {
            // Locks the settings row for the rest of the transaction; the read that follows
            // therefore sees the last committed number and nobody can move it meanwhile.
            data::Query::execute(db, tr, QStringLiteral("update tanimlar set hizli_satis_no = hizli_satis_no"));
            // Timing starts once the lock is held; pay reads this timer after its commit to set
            // g_lastHold.
            g_locked.start();
            paymentStep();
            const QVariant stored = data::Query::scalar(db, tr, QStringLiteral("select first 1 hizli_satis_no from tanimlar order by id"));
            const fisno::Proposal p = fisno::propose(stored);
            // With no proposed number nothing is written and an empty string is returned, but the
            // lock stays until the transaction ends.
            if (p.number.isEmpty())
                return {};
            data::Query::execute(db, tr, QStringLiteral("update tanimlar set hizli_satis_no = :N"), {{QStringLiteral("N"), p.number}});
            paymentStep();
            return p.number;
        } catch (const data::DbError& e) {
            if (!e.isLockConflict() || !wait || !wait(attempt))
                throw;
        }
    }
}

QuickSale::QuickSale(TFrm_DataModule* dm)
    : m_dm(dm)
    , m_wait(defaultRetryWait())
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    // Prepared once and reused for every scan.
    m_byBarkod = std::make_unique<data::Query>(dm->IBDatabase, dm->Tr_Edit,
                                               QString::fromLatin1(kProductColumns) + QStringLiteral("barkod = :P1"));
    // The lookup by id uses the same column list as the barcode lookup, so productBy reads both
    // the same way.
    m_byId = std::make_unique<data::Query>(dm->IBDatabase, dm->Tr_Edit, QString::fromLatin1(kProductColumns) + QStringLiteral("id = :P1"));
    // Returns every layout registered for one two-digit marker, in id order.
    m_layouts = std::make_unique<data::Query>(dm->IBDatabase, dm->Tr_Edit,
                                              QStringLiteral("select isaret_kodu, fiyat_miktar, plu_uzunluk, fm_uzunluk, ondalik_uzunluk "
                                                             "from ozel_barkod where isaret_kodu = :P order by id"));
}

QuickSale::~QuickSale() = default;

// A sale counts as open only when the header is open and positioned on a row.
bool QuickSale::isOpen() const { return m_dm->Tbl_Fatura->isOpen() && m_dm->Tbl_Fatura->currentRow() >= 0; }

QVariant QuickSale::headerId() const { return isOpen() ? m_dm->Tbl_Fatura->value(QStringLiteral("ID")) : QVariant(); }

// A closed lines dataset counts as zero lines rather than failing.
int QuickSale::lineCount() const { return m_dm->Tbl_Fatura_Satir->isOpen() ? m_dm->Tbl_Fatura_Satir->rowCount() : 0; }

bool QuickSale::isReturn() const { return isOpen() && m_dm->Tbl_Fatura->value(QStringLiteral("TIPI")).toInt() == codes::Tipi::HizliSatisIade; }

void QuickSale::start(int tipi, bool withEvrakNo)
{
    // A header edit left pending is cancelled before the shared start begins a new sale.
    data::DataSet* h = m_dm->Tbl_Fatura;
    if (h->isEditing())
        h->cancel();
    if (!m_dm->Tbl_Fatura_Satir->isOpen())
        m_dm->Tbl_Fatura_Satir->open();
    // The Menu start is used when an evrak number is wanted, and the Login start otherwise.
    store::startQuickSale(*m_dm, tipi == codes::Tipi::HizliSatisIade, m_user,
                          withEvrakNo ? store::QuickSaleStart::Menu : store::QuickSaleStart::Login);
    // The shared start uses the clock itself; the counter keeps its own for the moment of payment.
    const QDateTime now = m_clock();
    h->setValue(QStringLiteral("TARIH"), now.date());
    h->setValue(QStringLiteral("SAAT"), toTheSecond(now.time()));
    // Posted before adoptStartedSale, which reads TARIH and ID back from the posted row.
    h->post();
    adoptStartedSale();
}

void QuickSale::adoptStartedSale()
{
    data::DataSet* h = m_dm->Tbl_Fatura;
    if (h->isEditing())
        h->post();
    // pay compares the header's date with this one; a date still equal to it is moved to the
    // payment day, while a changed date is kept.
    m_stampedDate = h->value(QStringLiteral("TARIH"));
    m_ownId = h->value(QStringLiteral("ID"));
    // A counter's first value is left pending by the proposal; committed now, or it would lock
    // the settings row, and every other till's payment with it, for as long as this sale is open.
    if (m_dm->Tbl_Tanimlar->isEditing())
        m_dm->Tbl_Tanimlar->post();
    m_dm->Tr_Edit1->commit();
    // A freshly adopted sale has claimed no held sales yet.
    m_claimed.clear();
    m_superseded.clear();
}

std::optional<QuickSale::Product> QuickSale::productBy(data::Query* q, const QString& param, const QVariant& value)
{
    q->setParam(param, value);
    q->exec();
    // Stays empty when no stock row matches. The query is closed either way, ready for the next
    // scan.
    std::optional<Product> p;
    if (q->next()) {
        p = Product{};
        p->id = q->value(0);
        for (const char* f : {"HIZLI_SATIS_FIYAT", "FIYAT_1", "FIYAT_2", "FIYAT_3", "SATIS_FIYAT"})
            p->prices.insert(QString::fromLatin1(f), q->value(QString::fromLatin1(f)));
    }
    q->close();
    return p;
}

double QuickSale::priceOf(const Product& p, int priceChoice) const
{
    const QString column = codes::hizliFiyatColumn(priceChoice);
    // The price comes from the column chosen for priceChoice, or from HIZLI_SATIS_FIYAT when none
    // is chosen. A column that is not among the five stored also reads as 0.
    return p.prices.value(column.isEmpty() ? QStringLiteral("HIZLI_SATIS_FIYAT") : column).toDouble(); // NULL reads 0
}

int QuickSale::lineOf(const QVariant& stokId) const
{
    const data::DataSet* l = m_dm->Tbl_Fatura_Satir;
    const int c = l->fieldIndex(QStringLiteral("STOK_ID"));
    // Linear search that returns the first line holding this stock id, or -1 when there is none.
    for (int r = 0; r < l->rowCount(); ++r)
        if (l->value(r, c) == stokId)
            return r;
    return -1;
}

void QuickSale::appendLine(const Product& p, double miktar, double fiyat)
{
    data::DataSet* h = m_dm->Tbl_Fatura;
    data::DataSet* l = m_dm->Tbl_Fatura_Satir;
    // The header is posted first so that the values copied below include any header change still
    // pending.
    if (h->isEditing())
        h->post();
    // One insert with every column: the database fills VAT and amounts from it.
    l->append();
    for (const char* f : {"GIRIS_CIKIS", "TIPI", "TARIH", "CARI_ID", "EVRAK_NO", "STOK_ISLE"})
        l->setValue(QString::fromLatin1(f), h->value(QString::fromLatin1(f)));
    l->setValue(QStringLiteral("KULLANICI"), m_user);
    l->setValue(QStringLiteral("STOK_ID"), p.id);
    l->setValue(QStringLiteral("DEPO_ID"), m_dm->Tbl_Tanimlar->value(QStringLiteral("HIZLI_SATIS_DEPO")));
    l->setValue(QStringLiteral("MIKTAR"), miktar);
    l->setValue(QStringLiteral("FIYAT"), fiyat);
    try {
        l->post();
    } catch (...) {
        l->cancel(); // the sale stays as it was before the failed write
        throw;
    }
}

// Leaves the merged line as the current row. For example, MIKTAR 2 plus 1.5 becomes 3.5.
void QuickSale::mergeInto(int row, double add)
{
    data::DataSet* l = m_dm->Tbl_Fatura_Satir;
    l->setCurrentRow(row);
    l->setValue(QStringLiteral("MIKTAR"), l->value(QStringLiteral("MIKTAR")).toDouble() + add);
    try {
        l->post();
    } catch (...) {
        // A failed post discards the added quantity and rethrows.
        l->cancel();
        throw;
    }
}

ScanOutcome QuickSale::scan(const QString& input, const QVariant& quantity, int priceChoice)
{
    ScanOutcome out;
    const QString text = input.trimmed();
    // Blank input, or no open sale, returns the default outcome without touching the database.
    if (text.isEmpty() || !isOpen())
        return out;
    const QString prefix = text.left(2);
    const bool digits = digitsOnly(prefix);
    // An empty quantity box counts as 1, for a new line and an existing one alike.
    const double boxQuantity = quantity.isNull() ? 1.0 : quantity.toDouble();

    std::optional<Product> product;
    // Only input whose first two characters are both digits is checked against the special
    // layouts.
    if (digits && prefix.size() == 2) {
        QVector<SpecialBarcodeLayout> layouts;
        // The marker is compared as a number: a prefix of "27" looks up marker 27.
        m_layouts->setParam(QStringLiteral("P"), prefix.toInt());
        m_layouts->exec();
        while (m_layouts->next()) {
            SpecialBarcodeLayout l;
            l.isaretKodu = m_layouts->value(0).toInt();
            l.fiyatMiktar = m_layouts->value(1).toInt();
            l.pluUzunluk = m_layouts->value(2).toInt();
            l.fmUzunluk = m_layouts->value(3).toInt();
            l.ondalikUzunluk = m_layouts->value(4).toInt();
            layouts.append(l);
        }
        m_layouts->close();
        // With no layout for the marker, the code goes on to the plain barcode lookup below using
        // the full text.
        if (!layouts.isEmpty()) {
            const SpecialBarcode sb = decodeSpecialBarcode(text, layouts);
            // A wrong-length special barcode stops here, without any product lookup.
            if (sb.kind == SpecialBarcode::WrongLength) {
                out.kind = ScanOutcome::WrongLength;
                return out;
            }
            if (sb.kind == SpecialBarcode::Decoded) {
                product = productBy(m_byBarkod.get(), QStringLiteral("P1"), sb.plu);
                // The decoded PLU has no product. Unlike the plain path, this always asks for the
                // error sound.
                if (!product) {
                    out.kind = ScanOutcome::NotFound;
                    out.errorSound = true;
                    return out;
                }
                if (sb.fiyatMiktar == codes::FiyatMiktar::Fiyat) {
                    // Two weighed packs of one product carry different prices: never merged.
                    appendLine(*product, boxQuantity, sb.value);
                    out.kind = ScanOutcome::NewLine;
                } else if (const int row = lineOf(product->id); row >= 0) {
                    mergeInto(row, sb.value);
                    out.kind = ScanOutcome::Merged;
                } else {
                    // A new line from a quantity barcode takes the decoded amount as MIKTAR and
                    // the price chosen by priceChoice.
                    appendLine(*product, sb.value, priceOf(*product, priceChoice));
                    out.kind = ScanOutcome::NewLine;
                }
                refreshHeader();
                return out;
            }
        }
    }

    // Reached for plain barcodes, and for special ones whose decode was neither WrongLength nor
    // Decoded.
    product = productBy(m_byBarkod.get(), QStringLiteral("P1"), text);
    if (!product) {
        out.kind = ScanOutcome::NotFound;
        // The error sound is asked for only when the input starts with two digits.
        out.errorSound = digits;
        return out;
    }
    // Scanning the same plain barcode twice with an empty quantity box gives one line with MIKTAR
    // 2.
    if (const int row = lineOf(product->id); row >= 0) {
        mergeInto(row, boxQuantity);
        out.kind = ScanOutcome::Merged;
    } else {
        appendLine(*product, boxQuantity, priceOf(*product, priceChoice));
        out.kind = ScanOutcome::NewLine;
    }
    refreshHeader();
    return out;
}

bool QuickSale::addProductById(const QVariant& stokId, const QVariant& quantity, int priceChoice)
{
    if (!isOpen())
        return false;
    const std::optional<Product> product = productBy(m_byId.get(), QStringLiteral("P1"), stokId);
    if (!product)
        return false;
    // Always appends a new line, even when the product is already on the sale, unlike scan.
    appendLine(*product, quantity.isNull() ? 1.0 : quantity.toDouble(), priceOf(*product, priceChoice));
    refreshHeader();
    return true;
}

void QuickSale::removeCurrentLine()
{
    data::DataSet* l = m_dm->Tbl_Fatura_Satir;
    // With no current line, nothing happens and the header is not refreshed.
    if (l->currentRow() < 0)
        return;
    l->remove();
    refreshHeader();
}

void QuickSale::refreshHeader()
{
    data::DataSet* h = m_dm->Tbl_Fatura;
    // Either way the header then shows the totals the database computed after the line change.
    if (h->isEditing())
        h->post(); // posting re-reads the row
    else
        h->refreshCurrent();
}

void QuickSale::refreshVatSummary()
{
    data::DataSet* k = m_dm->Tbl_Kdv_Toplam;
    // The summary is opened for the current header, and for a null id when no sale is open.
    k->setParam(QStringLiteral("FATURA_ID"), headerId());
    k->open();
}

void QuickSale::postPending()
{
    // The header is posted before the lines, the same order appendLine follows.
    if (m_dm->Tbl_Fatura->isEditing())
        m_dm->Tbl_Fatura->post();
    if (m_dm->Tbl_Fatura_Satir->isEditing())
        m_dm->Tbl_Fatura_Satir->post();
}

void QuickSale::cancelPending()
{
    for (data::DataSet* ds : {m_dm->Tbl_Fatura, m_dm->Tbl_Fatura_Satir})
        if (ds->isEditing())
            ds->cancel();
}

template <class F>
void QuickSale::writing(F&& write)
{
    try {
        write();
    } catch (...) {
        cancelPending();
        throw;
    }
}

// Read without the isOpen check.
QVariant QuickSale::account() const { return m_dm->Tbl_Fatura->value(QStringLiteral("CARI_ID")); }

bool QuickSale::hasCurrentLine() const { return m_dm->Tbl_Fatura_Satir->isOpen() && m_dm->Tbl_Fatura_Satir->currentRow() >= 0; }

QVariant QuickSale::lineValue(LineField field) const
{
    return hasCurrentLine() ? m_dm->Tbl_Fatura_Satir->value(lineColumn(field)) : QVariant();
}

void QuickSale::setLineValue(LineField field, const QVariant& value)
{
    data::DataSet* l = m_dm->Tbl_Fatura_Satir;
    // With no current line the value is ignored silently.
    if (!hasCurrentLine())
        return;
    l->setValue(lineColumn(field), value);
    try {
        l->post();
    } catch (...) {
        l->cancel(); // the header keeps whatever else is pending on it
        throw;
    }
    refreshHeader();
}

// Asks the database to recompute every line and the totals, then reads them back.
void QuickSale::recalculate()
{
    // Posting the header with ISLEM set to Hesapla starts the recomputation. The flag is then set
    // back to Yok and posted, so it does not stay on the row.
    data::DataSet* h = m_dm->Tbl_Fatura;
    h->setValue(QStringLiteral("ISLEM"), codes::Islem::Hesapla);
    h->post();
    // Lines are reloaded only when there are any, so that they show the recomputed amounts.
    if (lineCount() > 0)
        m_dm->Tbl_Fatura_Satir->refresh();
    h->setValue(QStringLiteral("ISLEM"), codes::Islem::Yok);
    h->post();
    refreshHeader();
}

bool QuickSale::setLineDiscount(const QVariant& rate)
{
    data::DataSet* l = m_dm->Tbl_Fatura_Satir;
    // Returns false, writing nothing, when there is no line or the rate equals the current one;
    // setting 10 on a line already at 10.0 is a no-op.
    if (!hasCurrentLine() || same(l->value(QStringLiteral("ISKONTO_ORANI")), rate))
        return false;
    writing([&] {
        l->setValue(QStringLiteral("ISKONTO_ORANI"), rate);
        l->post();
        recalculate();
    });
    return true;
}

QVariant QuickSale::documentValue(DocumentField field) const { return m_dm->Tbl_Fatura->value(headerColumn(field)); }

bool QuickSale::setDocumentValue(DocumentField field, const QVariant& value)
{
    data::DataSet* h = m_dm->Tbl_Fatura;
    // Unchanged values return false without any write.
    if (same(documentValue(field), value))
        return false;
    writing([&] {
        h->setValue(headerColumn(field), value);
        // Rounding alone needs no recomputation while the sale has no lines.
        if (field == DocumentField::Rounding && lineCount() == 0)
            h->post();
        else
            recalculate();
    });
    return true;
}

QuickSale::Discounts QuickSale::discounts() const
{
    // A snapshot that restoreDiscounts can put back. The line part stays null when there is no
    // current line.
    Discounts d;
    if (hasCurrentLine()) {
        d.lineId = m_dm->Tbl_Fatura_Satir->value(QStringLiteral("ID"));
        d.lineRate = m_dm->Tbl_Fatura_Satir->value(QStringLiteral("ISKONTO_ORANI"));
    }
    d.rate = documentValue(DocumentField::DiscountRate);
    d.amount = documentValue(DocumentField::DiscountAmount);
    d.rounding = documentValue(DocumentField::Rounding);
    return d;
}

void QuickSale::restoreDiscounts(const Discounts& found)
{
    data::DataSet* h = m_dm->Tbl_Fatura;
    data::DataSet* l = m_dm->Tbl_Fatura_Satir;
    // Edits pending from a failed attempt are dropped before the snapshot is written back.
    cancelPending();
    writing([&] {
        // The line rate is written only if the saved line still exists and its rate differs. The
        // three header values are always set, and recalculated.
        if (!found.lineId.isNull() && l->locate(QStringLiteral("ID"), found.lineId)
            && !same(l->value(QStringLiteral("ISKONTO_ORANI")), found.lineRate)) {
            l->setValue(QStringLiteral("ISKONTO_ORANI"), found.lineRate);
            l->post();
        }
        h->setValue(headerColumn(DocumentField::DiscountRate), found.rate);
        h->setValue(headerColumn(DocumentField::DiscountAmount), found.amount);
        h->setValue(headerColumn(DocumentField::Rounding), found.rounding);
        recalculate();
    });
    // Located again after the recalculation so that the current row is the restored line.
    if (!found.lineId.isNull())
        l->locate(QStringLiteral("ID"), found.lineId);
}

void QuickSale::settleDiscounts()
{
    writing([this] { postPending(); });
    // The lines are reloaded after posting so they show the amounts the database now holds.
    m_dm->Tbl_Fatura_Satir->refresh();
}

void QuickSale::setInvoiceDetails(const QVariantMap& fields)
{
    data::DataSet* h = m_dm->Tbl_Fatura;
    // Each map key is used directly as a header column name.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        h->setValue(it.key(), it.value());
    postPending();
}

QString QuickSale::giveInvoiceNumber()
{
    const QString number = m_dm->Fis_No(int(fisno::Sayac::Fatura));
    m_dm->Tbl_Fatura->setValue(QStringLiteral("EVRAK_NO"), number);
    postPending();
    // The counter is written back only when a number was issued. An empty number is still stored
    // and posted.
    if (!number.isEmpty())
        m_dm->writeBackFisNo(int(fisno::Sayac::Fatura));
    return number;
}

bool QuickSale::invoiceNumberTaken() const
{
    const data::DataSet* h = m_dm->Tbl_Fatura;
    // A sale without an evrak number never counts as taken.
    if (h->value(QStringLiteral("EVRAK_NO")).toString().isEmpty())
        return false;
    // Searches other rows with Giris_Cikis 2 for the same number, leaving out this sale's own id.
    return !data::Query::scalar(m_dm->IBDatabase, m_dm->Tr_Edit,
                                QStringLiteral("select first 1 evrak_no from Fatura where Giris_Cikis=2 and evrak_no=:p1 and id<>:ID"),
                                {{QStringLiteral("p1"), h->value(QStringLiteral("EVRAK_NO"))}, {QStringLiteral("ID"), h->value(QStringLiteral("ID"))}})
                .isNull();
}

// Any value other than codes::False counts as printed.
bool QuickSale::invoicePrinted() const { return m_dm->Tbl_Fatura->value(QStringLiteral("YAZDIRILDI")).toString() != codes::False; }

void QuickSale::markInvoicePrinted()
{
    m_dm->Tbl_Fatura->setValue(QStringLiteral("YAZDIRILDI"), QString(codes::True));
    m_dm->Tbl_Fatura->post();
}

QuickSale::Rates QuickSale::exchangeRates()
{
    data::DataSet* kur = m_dm->Tbl_Kur;
    Rates r;
    try {
        if (kur->isOpen())
            kur->refresh();
        else
            kur->open();
        // The rates come from the first row. Only a database error is turned into empty rates; any
        // other exception propagates.
        kur->first();
        r.usd = kur->value(QStringLiteral("USD")).toDouble();
        r.euro = kur->value(QStringLiteral("EURO")).toDouble();
    } catch (const data::DbError&) {
        // No rates: the foreign totals stay hidden.
        return {};
    }
    return r;
}

void QuickSale::setAccount(const QVariant& cariId)
{
    data::DataSet* h = m_dm->Tbl_Fatura;
    data::DataSet* l = m_dm->Tbl_Fatura_Satir;
    h->setValue(QStringLiteral("CARI_ID"), cariId);
    h->post();
    const int keep = l->currentRow();
    // Every line gets the new account, one post per row, and the cashier's current row is restored
    // afterwards.
    for (int r = 0; r < l->rowCount(); ++r) {
        l->setCurrentRow(r);
        l->setValue(QStringLiteral("CARI_ID"), cariId);
        l->post();
    }
    l->setCurrentRow(keep);
    refreshHeader();
}

void QuickSale::setReturnMode(bool iade)
{
    data::DataSet* h = m_dm->Tbl_Fatura;
    // The header's entry direction, place of transaction and type are all switched together, so
    // they always agree.
    h->setValue(QStringLiteral("GIRIS_CIKIS"), iade ? codes::GirisCikis::Giris : codes::GirisCikis::Cikis);
    h->setValue(QStringLiteral("ISLEM_YERI"), codes::IslemYeri::HizliSatis);
    h->setValue(QStringLiteral("TIPI"), iade ? codes::Tipi::HizliSatisIade : codes::Tipi::HizliSatis);
    h->post();
}

// After a savepoint was undone the cached rows may show what the database no longer holds.
void QuickSale::resync()
{
    data::DataSet* h = m_dm->Tbl_Fatura;
    if (h->isEditing())
        h->cancel();
    if (m_dm->Tbl_Fatura_Satir->isEditing())
        m_dm->Tbl_Fatura_Satir->cancel();
    if (m_dm->Tbl_KapaliFatura->isEditing())
        m_dm->Tbl_KapaliFatura->cancel();
    // Reloads only when the header is positioned; a closed or empty header stays as it is.
    if (h->isOpen() && h->currentRow() >= 0) {
        h->refreshCurrent();
        m_dm->Tbl_Fatura_Satir->refresh();
        if (m_dm->Tbl_KapaliFatura->isOpen())
            m_dm->Tbl_KapaliFatura->refresh();
    }
}

void QuickSale::hold()
{
    data::DataSet* h = m_dm->Tbl_Fatura;
    data::DataSet* l = m_dm->Tbl_Fatura_Satir;
    data::DataSet* b = m_dm->Tbl_Beklet;
    data::DataSet* bs = m_dm->Tbl_Beklet_Stok;
    // A sale without lines is not held.
    if (lineCount() == 0)
        return;
    postPending();
    // Opens settings for the walk-in account that the emptied sale returns to.
    m_dm->openSettings();

    // Empty the open sale first, uncommitted: should writing the held copy fail, the sale
    // comes back whole and nothing is held twice.
    data::Savepoint sale(m_dm->IBDatabase, m_dm->Tr_Edit, "RZ_BEKLET");
    struct Line {
        QVariantMap v;
    };
    QList<Line> lines;
    // The lines are copied before the SQL delete removes them from the database.
    for (int r = 0; r < l->rowCount(); ++r) {
        Line x;
        for (const char* f : {"KULLANICI", "BARKOD", "STOK_ID", "DEPO_ID", "MIKTAR", "FIYAT", "ISKONTO_ORANI", "ALT_ISK"})
            x.v.insert(QString::fromLatin1(f), l->value(r, QString::fromLatin1(f)));
        lines.append(x);
    }
    QVariantMap head;
    for (const char* f : {"KULLANICI", "GIRIS_CIKIS", "ISLEM_YERI", "TIPI", "CARI_ID"})
        head.insert(QString::fromLatin1(f), h->value(QString::fromLatin1(f)));
    try {
        // Deletes every line row of this sale in one statement through Tr_Edit, inside the
        // RZ_BEKLET savepoint.
        data::Query::execute(m_dm->IBDatabase, m_dm->Tr_Edit, QStringLiteral("delete from fatura_satir where fatura_id = :ID"),
                             {{QStringLiteral("ID"), headerId()}});
        h->setValue(QStringLiteral("CARI_ID"), m_dm->Tbl_Tanimlar->value(QStringLiteral("HIZLI_SATIS_CARI")));
        // The next customer must not inherit this one's document discount or rounding.
        h->setValue(QStringLiteral("ALT_ISK_ORAN"), QVariant());
        h->setValue(QStringLiteral("ALT_ISK_TUTAR"), QVariant());
        h->setValue(QStringLiteral("YUVARLA"), QVariant());
        h->post();

        // The held copy goes through Tr_Edit1 under its own savepoint, so a failure there can undo
        // it without touching the outer one.
        data::Savepoint held(m_dm->IBDatabase, m_dm->Tr_Edit1, "RZ_BEKLET1");
        try {
            if (!b->isOpen())
                b->open();
            b->append();
            // The held sale is stamped with the full date and time from the sale's clock.
            b->setValue(QStringLiteral("TARIH"), m_clock());
            for (auto it = head.cbegin(); it != head.cend(); ++it)
                b->setValue(it.key(), it.value());
            b->post();
            for (const Line& x : lines) {
                bs->append();
                bs->setValue(QStringLiteral("KULLANICI"), x.v.value(QStringLiteral("KULLANICI")));
                bs->setValue(QStringLiteral("BARKOD"), x.v.value(QStringLiteral("BARKOD")));
                bs->setValue(QStringLiteral("STOK_ID"), x.v.value(QStringLiteral("STOK_ID")));
                bs->setValue(QStringLiteral("DEPO_ID"), x.v.value(QStringLiteral("DEPO_ID")));
                bs->setValue(QStringLiteral("MIKTAR"), x.v.value(QStringLiteral("MIKTAR")));
                bs->setValue(QStringLiteral("FIYAT"), x.v.value(QStringLiteral("FIYAT")));
                // The line discount is stored under ISK_ORAN in the held table; resume maps it
                // back.
                bs->setValue(QStringLiteral("ISK_ORAN"), x.v.value(QStringLiteral("ISKONTO_ORANI")));
                bs->setValue(QStringLiteral("ALT_ISK"), x.v.value(QStringLiteral("ALT_ISK")));
                bs->post();
            }
            // The held copy is committed before the emptied sale, which stays pending in Tr_Edit
            // until sale.release below.
            m_dm->Tr_Edit1->commit();
            held.forget();
        } catch (...) {
            if (b->isEditing())
                b->cancel();
            if (bs->isEditing())
                bs->cancel();
            held.rollback();
            throw;
        }
        b->refresh();
        b->last();
    } catch (...) {
        // Any failure rolls the open sale back to its lines and resyncs the cached rows with the
        // database.
        sale.rollback();
        resync();
        throw;
    }
    sale.release();
    // A resumed held sale parked again lives on in the new copy only.
    m_superseded += m_claimed;
    m_claimed.clear();
    // Reloads the lines, now empty, and the header with the walk-in account.
    l->refresh();
    refreshHeader();
}

bool QuickSale::dropHeld(const QVariant& bekletId)
{
    try {
        // Committed right away on Tr_Edit1. It returns true only if a row was actually deleted.
        const int deleted = data::Query::execute(m_dm->IBDatabase, m_dm->Tr_Edit1, QStringLiteral("delete from beklet where id = :ID"),
                                                 {{QStringLiteral("ID"), bekletId}});
        m_dm->Tr_Edit1->commit();
        return deleted > 0;
    } catch (const data::DbError& e) {
        // Another till is resuming it at this moment.
        if (e.isLockConflict())
            return false;
        throw;
    }
}

bool QuickSale::isClaimed(const QVariant& bekletId) const
{
    // Both resumed ids and ids whose copy was parked again count as claimed.
    for (const QVariant& v : m_claimed + m_superseded)
        if (v == bekletId)
            return true;
    return false;
}

QuickSale::Resume QuickSale::resume(const QVariant& bekletId)
{
    data::DataSet* h = m_dm->Tbl_Fatura;
    data::DataSet* l = m_dm->Tbl_Fatura_Satir;
    // A null id or a sale that is not open gives Missing before anything is written.
    if (bekletId.isNull() || !isOpen())
        return Resume::Missing;
    postPending();
    data::Database* db = m_dm->IBDatabase;
    data::Transaction* tr = m_dm->Tr_Edit;
    data::Savepoint sp(db, tr, "RZ_BEKLEYEN");
    try {
        data::Query head(db, tr, QStringLiteral("select giris_cikis, islem_yeri, tipi, cari_id from beklet where id = :ID"));
        head.setParam(QStringLiteral("ID"), bekletId);
        head.exec();
        QVariantMap held;
        // No held row means it was already taken; nothing was written, so the savepoint is just
        // released.
        if (!head.next()) {
            sp.release();
            return Resume::Taken;
        }
        for (const char* f : {"GIRIS_CIKIS", "ISLEM_YERI", "TIPI", "CARI_ID"})
            held.insert(QString::fromLatin1(f), head.value(QString::fromLatin1(f)));
        head.close();
        data::Query lines(db, tr, QStringLiteral("select * from beklet_stok where beklet_id = :ID order by id"));
        lines.setParam(QStringLiteral("ID"), bekletId);
        lines.exec();
        // All lines are read before the held row is deleted.
        const QList<QVariantMap> rows = lines.fetchAll();

        // The claim: whoever deletes the held sale first owns it.
        int deleted = 0;
        try {
            // A lock conflict is not an error here: deleted stays 0 and the sale counts as taken
            // by another till.
            deleted = data::Query::execute(db, tr, QStringLiteral("delete from beklet where id = :ID"), {{QStringLiteral("ID"), bekletId}});
        } catch (const data::DbError& e) {
            if (!e.isLockConflict())
                throw;
        }
        if (deleted == 0) {
            // Rolling back undoes nothing written yet, but leaves the sale as it was.
            sp.rollback();
            return Resume::Taken;
        }

        for (auto it = held.cbegin(); it != held.cend(); ++it)
            h->setValue(it.key(), it.value());
        h->post();
        for (const QVariantMap& r : rows) {
            l->append();
            // Each resumed line copies the same header fields appendLine copies, so it matches
            // lines added by scanning.
            for (const char* f : {"GIRIS_CIKIS", "TARIH", "CARI_ID", "EVRAK_NO", "TIPI", "STOK_ISLE"})
                l->setValue(QString::fromLatin1(f), h->value(QString::fromLatin1(f)));
            l->setValue(QStringLiteral("KULLANICI"), r.value(QStringLiteral("KULLANICI")));
            l->setValue(QStringLiteral("STOK_ID"), r.value(QStringLiteral("STOK_ID")));
            l->setValue(QStringLiteral("DEPO_ID"), r.value(QStringLiteral("DEPO_ID")));
            l->setValue(QStringLiteral("MIKTAR"), r.value(QStringLiteral("MIKTAR")));
            l->setValue(QStringLiteral("FIYAT"), r.value(QStringLiteral("FIYAT")));
            l->setValue(QStringLiteral("ISKONTO_ORANI"), r.value(QStringLiteral("ISK_ORAN")));
            l->setValue(QStringLiteral("ALT_ISK"), r.value(QStringLiteral("ALT_ISK")));
            l->post();
        }
    } catch (...) {
        sp.rollback();
        resync();
        throw;
    }
    sp.release();
    // Remembered so that hold moves it to the superseded list if the sale is parked again; pay and
    // discard clear it.
    m_claimed.append(bekletId);
    l->first();
    refreshHeader();
    return Resume::Done;
}

QString QuickSale::pay(const QList<PaymentPart>& parts)
{
    data::DataSet* h = m_dm->Tbl_Fatura;
    data::DataSet* k = m_dm->Tbl_KapaliFatura;
    data::Database* db = m_dm->IBDatabase;
    data::Transaction* tr = m_dm->Tr_Edit;
    // Header and line edits go in first so that the totals and rows used below are the committed
    // ones.
    postPending();
    // A settings change of our own still pending in Tr_Edit1 (a counter's first value) would
    // hold the very lock the receipt number is taken under.
    if (m_dm->Tbl_Tanimlar->isEditing())
        m_dm->Tbl_Tanimlar->post();
    m_dm->Tr_Edit1->commit();

    QString fisNo;
    // Counts as a payment step even before any database call, for the crash tests.
    paymentStep();
    data::Savepoint sp(db, tr, "RZ_ODEME");
    try {
        // The number is taken last, under the settings row's lock, which every other till's
        // payment waits for: the rows go in first, carrying the number the committed counter
        // points to now. Unless another till takes that one meanwhile, nothing is rewritten
        // while the lock is held.
        const QString guess =
            fisno::propose(data::Query::scalar(db, tr, QStringLiteral("select first 1 hizli_satis_no from tanimlar order by id"))).number;
        paymentStep();
        // The sale belongs to the moment it is paid, not the one it was opened.
        const QDateTime clock = m_clock();
        const QDate today = clock.date();
        const QTime now = toTheSecond(clock.time());
        // With no guess, FIS_NO keeps whatever the header already holds.
        if (!guess.isEmpty())
            h->setValue(QStringLiteral("FIS_NO"), guess);
        const QVariant stamped = h->value(QStringLiteral("TARIH"));
        // A date the cashier changed is kept; a null date, or one still equal to the date stamped
        // when the sale was opened, becomes the payment day.
        if (stamped.isNull() || stamped == m_stampedDate)
            h->setValue(QStringLiteral("TARIH"), today);
        h->setValue(QStringLiteral("SAAT"), now);
        const QVariant saleDate = h->value(QStringLiteral("TARIH"));
        if (h->isEditing())
            h->post();
        else
            h->refreshCurrent();
        paymentStep();
        // Only lines whose date differs or is null are rewritten, so a sale paid on the day it was
        // opened writes no line rows here.
        data::Query::execute(db, tr,
                             QStringLiteral("update fatura_satir set tarih = :T where fatura_id = :ID and (tarih <> :T or tarih is null)"),
                             {{QStringLiteral("T"), saleDate}, {QStringLiteral("ID"), headerId()}});
        paymentStep();

        const int girisCikis = h->value(QStringLiteral("GIRIS_CIKIS")).toInt();
        // Reopened only when it is not already open for this sale.
        if (!k->isOpen() || k->param(QStringLiteral("FATURA_ID")) != headerId()) {
            k->setParam(QStringLiteral("FATURA_ID"), headerId());
            k->open();
        }
        for (const PaymentPart& part : parts) {
            // A part with no amount takes the whole GENEL_TOPLAM.
            const double tutar = part.tutar.value_or(h->value(QStringLiteral("GENEL_TOPLAM")).toDouble());
            k->append();
            k->setValue(QStringLiteral("FATURA_ID"), headerId());
            k->setValue(QStringLiteral("TIPI"), part.tipi);
            k->setValue(QStringLiteral("CARI_ID"), h->value(QStringLiteral("CARI_ID")));
            k->setValue(QStringLiteral("KASA_ID"), part.kasaId);
            k->setValue(QStringLiteral("KULLANICI"), h->value(QStringLiteral("KULLANICI")));
            k->setValue(QStringLiteral("FIS_NO"), h->value(QStringLiteral("FIS_NO")));
            k->setValue(QStringLiteral("TARIH"), saleDate);
            k->setValue(QStringLiteral("SAAT"), now);
            k->setValue(QStringLiteral("GIRIS_CIKIS"), girisCikis);
            k->setValue(QStringLiteral("TUTAR"), tutar);
            // Outgoing sales book the amount as income and returns as expense; any other direction
            // sets neither column.
            if (girisCikis == codes::GirisCikis::Cikis)
                k->setValue(QStringLiteral("TUTAR_GELIR"), tutar);
            else if (girisCikis == codes::GirisCikis::Giris)
                k->setValue(QStringLiteral("TUTAR_GIDER"), tutar);
            k->post();
            paymentStep();
        }
        // The callback asks the cashier a Yes/No question and returns true only for Yes.
        store::guard::enforce(db, tr, store::DocumentTable::Fatura, headerId(), m_wait,
                              [](const QString& text) {
                                   return ui::MessageService::show(QStringLiteral("Uyarı"), text, ui::MessageIcon::Warning,
                                                                   ui::MessageButton::Yes | ui::MessageButton::No)
                                          == ui::MessageButton::Yes;
                               });

        // Invalidated so that a timer started by an earlier payment cannot be counted as this
        // one's hold.
        g_locked.invalidate();
        fisNo = takeReceiptNumber(db, tr, m_wait);
        // An empty number from the lock leaves the guess stored on the rows as the result.
        if (fisNo.isEmpty()) {
            fisNo = h->value(QStringLiteral("FIS_NO")).toString();
        } else if (fisNo != h->value(QStringLiteral("FIS_NO")).toString()) {
            // Another till paid in between: the rows take the number we hold now.
            h->setValue(QStringLiteral("FIS_NO"), fisNo);
            h->post();
            data::Query::execute(db, tr, QStringLiteral("update kapali_fatura set fis_no = :N where fatura_id = :ID"),
                                 {{QStringLiteral("N"), fisNo}, {QStringLiteral("ID"), headerId()}});
        }
        // The commit ends the transaction and with it the lock on the settings row.
        tr->commit();
        // Nanoseconds converted to milliseconds, or -1 when no lock timing was started.
        g_lastHold = g_locked.isValid() ? g_locked.nsecsElapsed() / 1e6 : -1;
        paymentStep();
        // The transaction has been committed, so the savepoint is dropped rather than released.
        sp.forget();
    } catch (...) {
        sp.rollback();
        resync();
        throw;
    }
    // After a paid sale no held sale is claimed or superseded.
    m_claimed.clear();
    m_superseded.clear();
    // Reloaded so that settings show the counter as it was just committed.
    m_dm->Tbl_Tanimlar->refresh();
    store::notifyDocumentsChanged(store::DocumentTable::Fatura); // open lists and ledgers re-read
    return fisNo;
}

void QuickSale::discard()
{
    // Cleared first, so the discarded sale's id is no longer kept as this counter's own.
    m_ownId = QVariant();
    for (data::DataSet* ds : {m_dm->Tbl_Fatura, m_dm->Tbl_Fatura_Satir, m_dm->Tbl_KapaliFatura, m_dm->Tbl_Tanimlar})
        if (ds->isEditing())
            ds->cancel();
    // Rolling back both transactions also brings back any held sale this sale had resumed, since
    // the claim delete was never committed.
    m_dm->Tr_Edit->rollback();
    m_dm->Tr_Edit1->rollback();
    // Held sales whose lines were parked again after being resumed: the rollback brought
    // the old copies back, the newer copy is the one that counts.
    for (const QVariant& id : std::as_const(m_superseded))
        data::Query::execute(m_dm->IBDatabase, m_dm->Tr_Edit1, QStringLiteral("delete from beklet where id = :ID"), {{QStringLiteral("ID"), id}});
    // The commit runs only if something was deleted.
    if (!m_superseded.isEmpty())
        m_dm->Tr_Edit1->commit();
    m_claimed.clear();
    m_superseded.clear();
    // Each dataset is reloaded only when it is open, so that it drops rows the rollback undid.
    if (m_dm->Tbl_Tanimlar->isOpen())
        m_dm->Tbl_Tanimlar->refresh();
    if (m_dm->Tbl_Beklet->isOpen())
        m_dm->Tbl_Beklet->refresh();
}

} // namespace pos
