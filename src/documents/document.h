#pragma once
#include "documents/opener.h"
#include "store/newdocument.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class TFrm_DataModule;

namespace data {
class DataSet;
class Transaction;
} // namespace data

namespace documents {

// Waits before the next attempt to take a number under the settings row's lock; false gives up.
using RetryWait = std::function<bool(int attempt)>;
RetryWait defaultRetryWait();

// How a document table is laid out: its header and lines tables, the lines' link to the
// header, and the shared datasets whose statements an open document reuses.
struct Layout {
    store::DocumentTable table;
    QString headerTable;  // FATURA
    QString linesTable;   // FATURA_SATIR; empty for account and cash receipts
    QString linkField;    // FATURA_ID
    const char* headerDataSet;
    const char* linesDataSet; // null without lines
    const char* vatDataSet;   // null where the document has no VAT summary
};
const Layout& layoutOf(store::DocumentTable table);

// One open document: its header, its lines and its VAT summary on datasets of its own, inside a
// transaction of its own, so that nothing another window commits or rolls back can end it.
// Every change is written at once and read back (the database computes amounts and movements);
// the document becomes visible to others at save() and vanishes, with all its lines, at cancel().
// Editors are windows over one of these: they collect values and show its rows.
class Document : public QObject {
    Q_OBJECT
public:
    Document(TFrm_DataModule* dm, store::DocumentTable table, QObject* parent = nullptr);
    // An open document that was neither saved nor cancelled is rolled back.
    ~Document() override;

    // A new document of kind `tipi`: header written with codes, date, time and the proposed
    // number (store::startDocument), left in edit state.
    void start(int tipi);
    // An existing document. False when it is gone.
    bool open(const QVariant& id, OpenMode mode);
    // A new document as a copy of the saved one `sourceId` (stock receipts' "Kopyala"): the
    // header with every column as it is, then each line pointing to it, in this document's
    // transaction. If any write fails nothing is left and the error goes to the caller. False
    // when the source is gone. Numbers and links are copied as they are: a kind that numbers
    // or links documents must not use this as it stands.
    bool startCopy(const QVariant& sourceId);

    bool isOpen() const { return m_open; }
    bool isNew() const { return m_new; }
    bool isViewOnly() const { return m_viewOnly; }
    store::DocumentTable table() const { return m_layout.table; }
    const Layout& layout() const { return m_layout; }
    QVariant id() const { return m_id; }
    int tipi() const;
    // The number proposed at start for an automatically numbered kind; empty otherwise.
    QString proposedNumber() const { return m_proposed; }
    bool isNumbered() const { return m_counter > 0; }

    TFrm_DataModule* dataModule() const { return m_dm; }
    data::Transaction* transaction() const { return m_tr; }
    data::DataSet* header() const { return m_header; }
    data::DataSet* lines() const { return m_lines; }
    data::DataSet* vatSummary() const { return m_vat; }
    QVariant headerValue(const QString& field) const;
    int lineCount() const;

    // Writes one header column and reads the header back. TARIH, CARI_ID and EVRAK_NO (and on
    // stock receipts DEPO_ID) are carried into every line; STOK_ISLE into the lines that did
    // not come from a dispatch note, and only while there are lines.
    void setHeaderValue(const QString& field, const QVariant& value);
    // Document-level amounts (ALT_ISK_ORAN, ALT_ISK_TUTAR, YUVARLA, TEVKIFAT_PAY/PAYDA): written,
    // then the lines are re-posted (ISLEM 1, then 0) so the database spreads and totals anew.
    void setAmountValue(const QString& field, const QVariant& value);
    // "Kapalı Fatura" unchecked clears the cash box with it.
    void setClosedInvoice(bool closed, const QVariant& kasaId);

    struct NewLine {
        QVariant stokId;
        QVariant miktar;
        QVariantMap values; // further columns (FIYAT, IRSALIYE_ID, SIPARIS_SATIR_ID, ALT_ISK ...)
    };
    // Appends a line with the header's copies, the product, the quantity and the settings row's
    // warehouse; the database fills price, VAT and amounts. Returns its row in lines().
    int addLine(const NewLine& line);
    // The barcode dialog's way: adds to the product's line when there is one.
    int addOrMerge(const QVariant& stokId, double miktar);
    void setLineValue(int row, const QString& field, const QVariant& value);
    // Every line's column (e.g. KDV_DURUM for "Fiyat Kdv Dahil"/"Hariç").
    void setEveryLine(const QString& field, const QVariant& value);

    enum class Removal { Line, DispatchNote };
    // A line from a dispatch note takes every line of that note with it and opens the note for
    // invoicing again.
    Removal removeLine(int row);

    // Invoices: turns open dispatch notes into lines of this invoice, one line per dispatch line
    // in line order, pointing back at the note and its line. Each note is claimed only while it is
    // still open for invoicing; a note another till took meanwhile (or is taking) stops the whole
    // transfer with nothing of it written, and the error says so. Returns the lines added.
    int transferDispatchNotes(const QList<QVariant>& irsaliyeIds);

    // Invoices and dispatch notes: takes order lines into this document with their pending
    // quantity (prices and discounts too on an invoice) and the settings row's warehouse, each
    // pointing back at its order line. A line that is closed, whose order is closed, or that has
    // nothing pending (it was taken already, here or by another till) is skipped and named in
    // `skipped`; a line another till is taking right now stops the whole transfer with nothing of
    // it written. Returns the lines added.
    int transferOrderLines(const QList<QVariant>& siparisSatirIds, QStringList* skipped = nullptr);

    // A document of `table` with key `id` is open for editing in this program run.
    static bool editedHere(store::DocumentTable table, const QVariant& id);

    // A line came from a dispatch note or an order: the account can no longer change.
    bool accountLocked() const;
    // The lock as it is recomputed after a line was deleted: dispatch links only.
    bool linkedToDispatch() const;
    // The lines carry a link to a dispatch note they were taken from (invoice lines do).
    bool carriesDispatchLink() const;

    // Writes what is pending, takes the number of a numbered new document under the settings
    // row's lock (another till may have saved the proposed one meanwhile: the next free one is
    // taken and shown), moves the counter and commits. Returns EVRAK_NO as saved.
    QString save();
    // Rolls everything back: a new document disappears, an edited one is as it was.
    void cancel();
    // Deletes the saved document (its lines and movements go with it) and commits.
    void remove();

    // A numbered new document whose number another document of the same direction carries
    // already: takes the counter's next proposal, skipping numbers in use, and keeps it as the
    // proposal, so that saving still moves the counter. Returns the new number; empty when the
    // number is free or the document is not numbered.
    QString renumberIfTaken();

    void setRetryWait(RetryWait wait) { m_wait = std::move(wait); }

    // Re-reads header, lines and the VAT summary.
    void refresh();

    // Several header columns in one write, read back once (a copied receipt). With lines, each
    // column goes through setHeaderValue so the lines get their copies.
    void setHeaderValues(const QVariantMap& values);

signals:
    // Header values (totals included) were read back.
    void headerChanged();
    // Lines were added, changed or removed (and read back).
    void linesChanged();
    void saved();
    void cancelled();

private:
    void requireEditable() const;
    void postHeader();
    void readHeader();
    void reopenVat();
    void carryIntoLines(const QString& field, const QVariant& value, bool onlyOwnLines);
    QString takeNumber();
    // Runs `body` inside a savepoint: all of it or, on an error, none of it; the lines, header
    // and VAT summary are read back either way.
    int withinSavepoint(const char* name, const std::function<int()>& body);
    void finish();

    TFrm_DataModule* m_dm;
    Layout m_layout;
    data::Transaction* m_tr;
    data::DataSet* m_header;
    data::DataSet* m_lines = nullptr;
    data::DataSet* m_vat = nullptr;
    RetryWait m_wait;
    QVariant m_id;
    QString m_proposed;
    int m_counter = 0; // fisno::Sayac of a numbered new document
    bool m_open = false;
    bool m_new = false;
    bool m_viewOnly = false;
};

} // namespace documents
