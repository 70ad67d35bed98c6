#pragma once
#include <QList>
#include <QString>
#include <utility>

class QObject;

namespace ui {
class Lookup;
}

// Code-to-name look-ups of the ledger grids (kinds, origins, directions).
namespace ledgers {

using CodeNames = QList<std::pair<int, QString>>;

ui::Lookup* lookupOf(const CodeNames& names, QObject* owner);

CodeNames stokHareketKindNames(); // "STOK GİRİŞ FİŞİ" ...
CodeNames stokOriginNames();      // "SHF", "IRS", "FTR"
CodeNames stokGirisCikisNames();  // "GİRİŞ", "ÇIKIŞ"
CodeNames cariHareketKindNames(); // "Borç Dekontu" ... "Cariye Ödeme"
CodeNames cariOriginNames();      // "CHF", "FTR", "KH"
// Cash movements: the nine receipt kinds, then the invoice and sale kinds that pay in cash.
CodeNames kasaHareketKinds();
CodeNames gelirGiderNames();      // "Gelir", "Gider"

} // namespace ledgers
