/*
 * Builds the code-and-caption lists that the ledger grids use to show kinds, origins and
 * directions by name. Each list pairs an integer code with a caption taken from store/codes.
 * lookupOf turns any such list into a ui::Lookup owned by the given object.
 */
#include "ledgers/captions.h"

#include "store/codes.h"
#include "ui/lookup.h"

#include <QAbstractItemModel>

namespace ledgers {

ui::Lookup* lookupOf(const CodeNames& names, QObject* owner)
{
    QList<QPair<QVariant, QString>> items;
    // Codes go in unchanged, so the lookup maps each stored code to its caption.
    for (const auto& [code, name] : names)
        items.append({code, name});
    return new ui::Lookup(items, owner);
}

CodeNames stokHareketKindNames()
{
    CodeNames out;
    // The name in the kinds table is dropped and replaced by stokHareketCaption for the same code.
    for (const auto& [code, name] : codes::stokHareketKinds())
        out.append({code, codes::stokHareketCaption(code)});
    return out;
}

CodeNames stokOriginNames()
{
    using namespace codes::IslemYeri::Stok;
    return {{StokFis, codes::stokHareketOrigin(StokFis)},
            {Irsaliye, codes::stokHareketOrigin(Irsaliye)},
            {Fatura, codes::stokHareketOrigin(Fatura)}};
}

CodeNames stokGirisCikisNames()
{
    using namespace codes::GirisCikis;
    return {{Giris, codes::girisCikisUpperCaption(Giris)}, {Cikis, codes::girisCikisUpperCaption(Cikis)}};
}

CodeNames cariHareketKindNames()
{
    CodeNames out;
    for (const auto& [code, name] : codes::cariHareketKinds())
        out.append({code, codes::cariHareketCaption(code)});
    return out;
}

CodeNames cariOriginNames()
{
    using namespace codes::IslemYeri::Cari;
    return {{CariFis, codes::cariHareketOrigin(CariFis)},
            {Fatura, codes::cariHareketOrigin(Fatura)},
            {KasaFis, codes::cariHareketOrigin(KasaFis)}};
}

CodeNames kasaHareketKinds()
{
    CodeNames out;
    // Every integer from CaridenTahsilat to KasaVirman is taken as a receipt kind, so these codes
    // must run without gaps.
    for (int t = codes::KasaFisTipi::CaridenTahsilat; t <= codes::KasaFisTipi::KasaVirman; ++t)
        out.append({t, codes::kasaFisMenuCaption(t)});
    using namespace codes::Tipi;
    // Six invoice and quick-sale types are added after the receipts. Their captions come from the
    // list captions.
    for (int t : {AlisFatura, AlisIadeFatura, SatisFatura, SatisIadeFatura, HizliSatis, HizliSatisIade})
        out.append({t, codes::listCaption(t)});
    return out;
}

CodeNames gelirGiderNames()
{
    using namespace codes::GirisCikis;
    return {{Gelir, codes::gelirGiderCaption(Gelir)}, {Gider, codes::gelirGiderCaption(Gider)}};
}

} // namespace ledgers
