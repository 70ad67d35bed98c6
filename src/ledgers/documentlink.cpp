/*
 * Maps a ledger row's origin code and key columns to the document the row came from. It then opens
 * that document through the opener registered for its table. Each lookup yields nothing when the
 * chosen key is missing, null or zero.
 */
#include "ledgers/documentlink.h"

#include "store/codes.h"
#include "ui/messageservice.h"

namespace ledgers {

namespace {

// A key of 0 counts as no key, the same as null or invalid.
bool hasKey(const QVariant& v) { return v.isValid() && !v.isNull() && v.toLongLong() != 0; }

std::optional<DocumentRef> ref(store::DocumentTable table, const QVariant& id)
{
    if (!hasKey(id))
        return std::nullopt;
    return DocumentRef{table, id};
}

} // namespace

std::optional<DocumentRef> stokHareketDocument(const QVariant& islemYeri, const QVariant& stokRef,
                                               const QVariant& irsaliyeRef, const QVariant& faturaRef)
{
    using namespace codes::IslemYeri::Stok;
    // An origin outside the three cases falls through to nullopt.
    switch (islemYeri.toInt()) {
    case StokFis:
        return ref(store::DocumentTable::StokFis, stokRef);
    case Irsaliye:
        return ref(store::DocumentTable::Irsaliye, irsaliyeRef);
    case Fatura:
        return ref(store::DocumentTable::Fatura, faturaRef);
    }
    return std::nullopt;
}

std::optional<DocumentRef> cariHareketDocument(const QVariant& islemYeri, const QVariant& cariFisId,
                                               const QVariant& faturaId, const QVariant& kasaFisId)
{
    using namespace codes::IslemYeri::Cari;
    switch (islemYeri.toInt()) {
    case CariFis:
        return ref(store::DocumentTable::CariFis, cariFisId);
    case Fatura:
        return ref(store::DocumentTable::Fatura, faturaId);
    case KasaFis:
        return ref(store::DocumentTable::KasaFis, kasaFisId);
    }
    return std::nullopt;
}

std::optional<DocumentRef> kasaHareketDocument(const QVariant& islemYeri, const QVariant& kasaFisId, const QVariant& faturaId)
{
    // Only the invoice origin goes to the invoice. Any other origin, even an unknown one, uses the
    // cash receipt key.
    if (islemYeri.toInt() == codes::IslemYeri::Kasa::Fatura)
        return ref(store::DocumentTable::Fatura, faturaId);
    return ref(store::DocumentTable::KasaFis, kasaFisId);
}

QString documentName(store::DocumentTable table)
{
    switch (table) {
    case store::DocumentTable::StokFis:
        return QStringLiteral("Stok fişi");
    case store::DocumentTable::CariFis:
        return QStringLiteral("Cari fiş");
    case store::DocumentTable::KasaFis:
        return QStringLiteral("Kasa fişi");
    case store::DocumentTable::Irsaliye:
        return QStringLiteral("İrsaliye");
    case store::DocumentTable::Fatura:
        return QStringLiteral("Fatura");
    case store::DocumentTable::Siparis:
        return QStringLiteral("Sipariş");
    }
    // A table without a case gets an empty name.
    return {};
}

bool openDocument(const DocumentRef& ref, documents::OpenMode mode, QWidget* parent)
{
    // Checked first, so the user sees a message naming the missing window instead of getting a
    // silent false.
    if (!documents::hasOpener(ref.table)) {
        ui::MessageService::info(
            QStringLiteral("%1 penceresi bu sürümde yok; hareketin belgesi açılamıyor !").arg(documentName(ref.table)), parent);
        return false;
    }
    return documents::openDocument({ref.table, ref.id, mode, parent});
}

} // namespace ledgers
