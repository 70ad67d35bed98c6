#pragma once
#include "documents/document.h"
#include "reports/datamodul_rapor.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <stdexcept>

class TFrm_DataModule;

// What the account and cash receipt windows share without widgets: the kinds, the checks a
// receipt must pass before it is stored, the receipt itself over the document core, and the
// account totals the account receipt window shows.
namespace ledgers {

struct ReceiptKind {
    int tipi;
    const char* objectName; // of the menu action
    QString menu;           // "Borç Dekontu"
    QString shown;          // "BORÇ DEKONTU", the kind box
};
// Kinds 1..9 of CARI_FIS and 90..98 of KASA_FIS, in menu order.
const QList<ReceiptKind>& accountReceiptKinds();
const QList<ReceiptKind>& cashReceiptKinds();
const QList<ReceiptKind>& receiptKinds(store::DocumentTable table);
// The menu text of a kind; empty for a kind the table does not have.
QString kindName(store::DocumentTable table, int tipi);

bool isAccountTransfer(int tipi); // 9
bool isCashTransfer(int tipi);    // 98
// Collections from and payments to an account (90, 91): the cash page with an account.
bool cashKindNamesAccount(int tipi);

// Why a receipt may not be stored; None when it may.
enum class Refusal {
    None,
    NoAccount,       // "Cari Hesap Seçiniz !" (CARI_ID)
    NoCreditAccount, // the same text, VIRMAN_CARI_ID of a transfer
    SameAccount,     // "Borçlu ve Alacaklı Hesap Aynı Olamaz !"
    NoCashBox,       // "Kasa Seçiniz !" (KASA_ID)
    NoCreditBox,     // the same text, VIRMAN_KASA_ID of a transfer
    SameCashBox,     // "Borçlu ve Alacaklı Kasa Aynı Olamaz !"
};
// A transfer names both sides, and two different ones; the credited side is asked for first
// when both are missing. Other kinds need their account. The amount is not checked.
Refusal checkAccountReceipt(int tipi, const QVariant& cari, const QVariant& virmanCari);
// A transfer names two different cash boxes; other kinds need their cash box, and a kind that
// names an account (90, 91) needs the account as well: without one nobody's account moves.
Refusal checkCashReceipt(int tipi, const QVariant& kasa, const QVariant& virmanKasa, const QVariant& cari);
QString refusalText(Refusal refusal);
// The column whose selector takes the focus.
QString refusalField(Refusal refusal);

// Thrown by Receipt::save() when the check refuses: nothing is stored.
class ReceiptRefused : public std::runtime_error {
public:
    explicit ReceiptRefused(Refusal r) : std::runtime_error(refusalText(r).toStdString()), refusal(r) {}
    Refusal refusal;
};

// An account or cash receipt: a header-only document in a transaction of its own (cash
// receipts included, which the shared edit transaction of cards and settings can thus never
// end), stored only after its check.
class Receipt {
public:
    Receipt(TFrm_DataModule* dm, store::DocumentTable table, QObject* parent = nullptr);

    documents::Document* document() const { return m_doc; }
    store::DocumentTable table() const { return m_doc->table(); }

    // The check of the receipt as it now stands.
    Refusal check() const;
    // Checks, then commits. Throws ReceiptRefused (and stores nothing) when refused.
    void save();
    // A new receipt with every column of `id` but its key (Kopyala), uncommitted.
    void startCopy(const QVariant& id);

private:
    documents::Document* m_doc;
};

// The account's ledger totals as the receipt's own transaction sees them (the receipt being
// edited included), summed by the database. NULL for no account.
struct AccountTotals {
    QVariant borc, alacak, bakiye;
};
AccountTotals accountTotals(const documents::Document& doc, const QVariant& cariId);

// Printing. The template of a kind under Rapor/ (empty: the kind prints nothing); kinds 5..8
// print on the debit or credit note of their side, cash kinds other than 90 and 91 not at all.
QString receiptTemplate(store::DocumentTable table, int tipi);
// R1 the receipt as its own transaction holds it, with the names of its accounts, cash boxes
// and operation type; R5 the account totals (account receipts); F1 the company.
TFrm_DataModule_Rapor::Bindings receiptSources(const documents::Document& doc, TFrm_DataModule_Rapor* rp);
// The amount in words (Belge_Yazi / Kasa_Yazi and their _DVZ, _Doviz forms) of this receipt.
QVariantMap receiptVariables(const documents::Document& doc);

// Registers both receipt windows and both receipt lists with the main window, and the
// receipt windows as the openers of their tables (lists and ledgers open receipts through them).
void registerAccountCashReceipts();

// Whether a key column holds a key.
bool hasKey(const QVariant& v);

} // namespace ledgers
