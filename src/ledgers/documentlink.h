#pragma once
#include "documents/opener.h"
#include "store/newdocument.h"

#include <QVariant>
#include <optional>

class QWidget;

// Which document a ledger row came from, and opening it in its own window.
namespace ledgers {

struct DocumentRef {
    store::DocumentTable table;
    QVariant id;
};

// STOK_HAREKET: origin 1 the stock receipt or transfer (STOK_REF), 2 the dispatch note
// (IRSALIYE_REF), 3 the invoice (FATURA_REF). Nothing for another origin or an empty key.
std::optional<DocumentRef> stokHareketDocument(const QVariant& islemYeri, const QVariant& stokRef,
                                               const QVariant& irsaliyeRef, const QVariant& faturaRef);
// CARI_HAREKET: origin 1 the account receipt, 2 the invoice, 3 the cash receipt.
std::optional<DocumentRef> cariHareketDocument(const QVariant& islemYeri, const QVariant& cariFisId,
                                               const QVariant& faturaId, const QVariant& kasaFisId);
// KASA_HAREKET: origin 2 the invoice or sale it belongs to, else its cash receipt.
std::optional<DocumentRef> kasaHareketDocument(const QVariant& islemYeri, const QVariant& kasaFisId, const QVariant& faturaId);

// "Fatura", "İrsaliye", ... as the messages name the windows.
QString documentName(store::DocumentTable table);

// Opens the document through the editor registered for its table. Without one the user is
// told so ("Bilgi") and false comes back.
bool openDocument(const DocumentRef& ref, documents::OpenMode mode, QWidget* parent);

} // namespace ledgers
