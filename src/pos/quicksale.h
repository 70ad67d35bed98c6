#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class TFrm_DataModule;

namespace data {
class Database;
class Query;
class Transaction;
} // namespace data

namespace pos {

// One part of a payment: a KAPALI_FATURA row. Without an amount the part takes the whole
// GENEL_TOPLAM as the database has it at the moment of payment.
struct PaymentPart {
    int tipi = 1;         // codes::OdemeTipi
    QVariant kasaId;      // NULL for an on-account part
    std::optional<double> tutar;
};

struct ScanOutcome {
    enum Kind { Nothing, NewLine, Merged, NotFound, WrongLength };
    Kind kind = Nothing;
    bool errorSound = false; // NotFound of a text that starts with digits
};

// Waits before the next attempt to take the receipt counter; false gives up.
using RetryWait = std::function<bool(int attempt)>;
RetryWait defaultRetryWait();

// Takes the next quick-sale receipt number under the settings row's lock inside `tr` and
// advances the counter there, so the number is used up only when `tr` commits. Another till
// paying at the same moment holds the lock: NOWAIT fails at once and we try again after
// `wait`. An empty counter text gives no number (and changes nothing).
QString takeReceiptNumber(data::Database* db, data::Transaction* tr, const RetryWait& wait = defaultRetryWait());

// The open sale of the counter: the FATURA header and its lines in the shared datasets of
// the data module, written at once inside Tr_Edit and committed only at payment. The window
// and the dialogs read those datasets; every write goes through here or through them.
class QuickSale {
public:
    explicit QuickSale(TFrm_DataModule* dm);
    ~QuickSale();

    TFrm_DataModule* dataModule() const { return m_dm; }
    void setUser(const QString& adiSoyadi) { m_user = adiSoyadi; }
    QString user() const { return m_user; }
    void setRetryWait(RetryWait wait) { m_wait = std::move(wait); }
    // Where "now" comes from (the system clock unless a test sets the hour).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Writes a new header of kind 80 or 81 (codes, date, time, walk-in account, user,
    // proposed receipt number, and the next invoice number when asked) and leaves it current.
    void start(int tipi, bool withEvrakNo);
    // Takes over a sale the main window has just started (store::startQuickSale).
    void adoptStartedSale();
    bool isOpen() const;
    QVariant headerId() const;
    // The header this sale wrote (or took over); NULL once discarded. The shared header dataset
    // may meanwhile sit on another document, so whoever shows "the sale" compares with this.
    QVariant ownHeaderId() const { return m_ownId; }
    int lineCount() const;
    bool isReturn() const;

    // The barcode box: `quantity` is the quantity box (NULL when empty).
    ScanOutcome scan(const QString& text, const QVariant& quantity, int priceChoice);
    // A product button: always a new line. False when the product is gone.
    bool addProductById(const QVariant& stokId, const QVariant& quantity, int priceChoice);
    void removeCurrentLine();
    void setAccount(const QVariant& cariId);
    void setReturnMode(bool iade);
    // Re-reads the header so the totals are current.
    void refreshHeader();
    // The VAT summary, re-read before anything prints it.
    void refreshVatSummary();

    // Copies the lines into a held sale (committed at once), empties the open sale and gives
    // it back the walk-in account with no document discount or rounding.
    void hold();
    enum class Resume { Done, Taken, Missing };
    // Claims the held sale inside the open sale's transaction (so it is gone exactly when
    // this sale is paid) and copies its lines in. Taken: another till has it.
    Resume resume(const QVariant& bekletId);
    // Deletes a held sale by hand, committed at once. False when another till has taken it.
    bool dropHeld(const QVariant& bekletId);
    // Held sales claimed by this open sale; a held sale deleted by hand must not be one.
    bool isClaimed(const QVariant& bekletId) const;

    // Takes the receipt number, dates the sale now, writes the payment rows and commits.
    // A database error undoes everything this call wrote and leaves the sale as it was.
    // Returns the receipt number.
    QString pay(const QList<PaymentPart>& parts);
    // Rolls the open sale back (SATIŞ İPTAL, KAPAT).
    void discard();

    // Posts pending edits of the header and the focused line.
    void postPending();
    // Drops them: what a refused write leaves behind.
    void cancelPending();

    // The sale's account (NULL for none).
    QVariant account() const;

    // The focused line's quantity or unit price. A refused write leaves the line as it was;
    // either way the totals are re-read.
    enum class LineField { Quantity, Price };
    bool hasCurrentLine() const;
    QVariant lineValue(LineField field) const;
    void setLineValue(LineField field, const QVariant& value);

    // Discounts and rounding. Each write makes the database recompute every line and the
    // totals; a value equal to the stored one writes nothing. True when something was written.
    enum class DocumentField { DiscountRate, DiscountAmount, Rounding };
    bool setLineDiscount(const QVariant& rate);
    bool setDocumentValue(DocumentField field, const QVariant& value);
    QVariant documentValue(DocumentField field) const;
    // Puts back what a discount window found: the line `lineId` (if any) gets `lineRate`, the
    // header the three values, then everything is recomputed.
    struct Discounts {
        QVariant lineId, lineRate, rate, amount, rounding;
    };
    Discounts discounts() const;
    void restoreDiscounts(const Discounts& found);
    // Posts what is pending and re-reads the lines, as the grid shows them after a discount.
    void settleDiscounts();

    // The invoice details of the header, by column (UNVANI, ADRES, ..., TARIH, EVRAK_NO), written.
    void setInvoiceDetails(const QVariantMap& fields);
    // Gives the sale the next invoice number and moves the invoice counter to it. Empty when
    // the counter gives none.
    QString giveInvoiceNumber();
    // Another outgoing invoice already carries this sale's number.
    bool invoiceNumberTaken() const;
    bool invoicePrinted() const;
    void markInvoicePrinted();

    // The day's exchange rates; zero when there are none or they cannot be read.
    struct Rates {
        double usd = 0, euro = 0;
    };
    Rates exchangeRates();

private:
    struct Product {
        QVariant id;
        QVariantMap prices;
    };
    std::optional<Product> productBy(data::Query* q, const QString& param, const QVariant& value);
    void appendLine(const Product& p, double miktar, double fiyat);
    void mergeInto(int row, double add);
    int lineOf(const QVariant& stokId) const;
    double priceOf(const Product& p, int priceChoice) const;
    void resync();
    void recalculate();
    // Runs a write; a refusal drops the pending edits before it goes on.
    template <class F>
    void writing(F&& write);

    TFrm_DataModule* m_dm;
    QString m_user;
    RetryWait m_wait;
    std::function<QDateTime()> m_clock;
    std::unique_ptr<data::Query> m_byBarkod, m_byId, m_layouts;
    QList<QVariant> m_claimed;    // held sales this open sale took over
    QList<QVariant> m_superseded; // claimed ones whose lines went into a new held sale
    QVariant m_stampedDate; // the date start() wrote; a date typed in by hand is kept at payment
    QVariant m_ownId;
};

} // namespace pos
