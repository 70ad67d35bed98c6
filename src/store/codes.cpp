/*
 * Maps the stored kind and state codes to the captions and directions the windows show. Trade
 * document kinds are found by a linear search of one table. Stock, account and cash receipt kinds
 * are looked up by their offset from the first code of each table, so those tables must stay in
 * code order. Small 1-based codes go through pick, which indexes a name array the same way.
 * Unknown codes give an empty text, GirisCikis::Yok or BorcAlacak::Yok, or nullopt, never an
 * error.
 */
#include "store/codes.h"

#include <QStringView>
#include <iterator>

namespace codes {

namespace {

// One row per trade kind. The four texts serve menus, upper-case kind boxes and grids, mixed-case
// lists, and short list names. An empty text means that place has no name for the kind.
struct TradeKind {
    int tipi;
    int girisCikis;
    QStringView menu;
    QStringView upper;
    QStringView list;
    QStringView shortName;
};

// 52, 53, 72 and 73 sit behind hidden menu entries; the grids and lists have no name for them.
constexpr TradeKind tradeKinds[] = {
    {Tipi::AlisIrsaliye, GirisCikis::Giris, u"Alış İrsaliyesi", u"ALIŞ İRSALİYESİ", u"Alış İrsaliyesi", u"ALIŞ"},
    {Tipi::AlisIadeIrsaliye, GirisCikis::Cikis, u"Alış İade İrsaliyesi", u"ALIŞ İADE İRSALİYESİ",
     u"Alış İade İrsaliyesi", u"ALIŞ İADE"},
    {Tipi::ToptanSatisIrsaliye, GirisCikis::Cikis, u"Toptan Satış İrsaliyesi", u"", u"", u""},
    {Tipi::ToptanSatisIadeIrsaliye, GirisCikis::Giris, u"Toptan Satış İade İrsaliyesi", u"", u"", u""},
    {Tipi::SatisIrsaliye, GirisCikis::Cikis, u"Satış İrsaliyesi", u"SATIŞ İRSALİYESİ", u"Satış İrsaliye", u"SATIŞ"},
    {Tipi::SatisIadeIrsaliye, GirisCikis::Giris, u"Satış İade İrsaliyesi", u"SATIŞ İADE İRSALİYESİ",
     u"Satış İade İrsaliye", u"SATIŞ İADE"},
    {Tipi::AlisFatura, GirisCikis::Giris, u"Alış (Fatura-Fiş)", u"ALIŞ (FATURA-FİŞ)", u"Alış (Fatura-Fiş)", u"Alış"},
    {Tipi::AlisIadeFatura, GirisCikis::Cikis, u"Alış İade (Fatura-Fiş)", u"ALIŞ İADE (FATURA-FİŞ)",
     u"Alış İade (Fatura-Fiş)", u"Alış İade"},
    {Tipi::ToptanSatisFatura, GirisCikis::Cikis, u"Toptan Satış Faturası", u"", u"", u""},
    {Tipi::ToptanSatisIadeFatura, GirisCikis::Giris, u"Toptan Satış İade Faturası", u"", u"", u""},
    {Tipi::SatisFatura, GirisCikis::Cikis, u"Satış (Fatura-Fiş)", u"SATIŞ (FATURA-FİŞ)", u"Satış (Fatura-Fiş)",
     u"Satış"},
    {Tipi::SatisIadeFatura, GirisCikis::Giris, u"Satış İade (Fatura-Fiş)", u"SATIŞ İADE (FATURA-FİŞ)",
     u"Satış İade (Fatura-Fiş)", u"Satış İade"},
    {Tipi::HizliSatis, GirisCikis::Cikis, u"Hızlı Satış ", u"HIZLI SATIŞ", u"Hızlı Satış", u"Hızlı Satış"},
    {Tipi::HizliSatisIade, GirisCikis::Giris, u"Hızlı Satış İade", u"HIZLI SATIŞ İADE", u"Hızlı Satış İade",
     u"Hızlı Satış İade"},
    {Tipi::AlinanSiparis, GirisCikis::Cikis, u"Alınan Sipariş", u"", u"Alınan Sipariş", u""},
    {Tipi::VerilenSiparis, GirisCikis::Giris, u"Verilen Sipariş", u"", u"Verilen Sipariş", u""},
};

// Linear search over sixteen rows; codes are unique, so the first match is the only one. Returns
// nullptr for receipt codes such as 1 or 90, which is why every caller checks before
// dereferencing.
const TradeKind* tradeKind(int tipi)
{
    for (const auto& k : tradeKinds)
        if (k.tipi == tipi)
            return &k;
    return nullptr;
}

// Receipt kinds are consecutive, so a table indexed from the first kind is enough.
struct ReceiptKind {
    int side; // GIRIS_CIKIS or BORC_ALACAK
    QStringView menu;
    QStringView upper;
    QStringView list; // where lists differ from the menu
};

// Row i is StokFisTipi code i+1 (StokGiris 1 through DepoTransfer 10). Inserting or reordering
// rows would shift every caption and direction.
constexpr ReceiptKind stokFisKinds[] = {
    {GirisCikis::Giris, u"Stok Giriş Fişi", u"STOK GİRİŞ FİŞİ", {}},
    {GirisCikis::Cikis, u"Stok Çıkış Fişi", u"STOK ÇIKIŞ FİŞİ", {}},
    {GirisCikis::Cikis, u"Sayım Fazlası", u"SAYIM FAZLASI", {}},
    {GirisCikis::Giris, u"Sayım Eksiği", u"SAYIM EKSİĞİ", {}},
    {GirisCikis::Cikis, u"Fire Fişi", u"FİRE FİŞİ", {}},
    {GirisCikis::Cikis, u"Sarf Fişi", u"SARF FİŞİ", {}},
    {GirisCikis::Giris, u"Üretimden Giriş", u"ÜRETİMDEN GİRİŞ", {}},
    {GirisCikis::Giris, u"Stok Açılış Fişi", u"STOK AÇILIŞ FİŞİ", {}},
    {GirisCikis::Giris, u"Stok Devir Fişi", u"STOK DEVİR FİŞİ", {}},
    {GirisCikis::Yok, u"Depo Transfer Fişi", u"DEPO TRANSFER FİŞİ", {}},
};

// Row i is CariFisTipi code i+1 (BorcDekontu 1 through CariVirman 9), looked up by offset like the
// stock table.
constexpr ReceiptKind cariFisKinds[] = {
    {BorcAlacak::Borc, u"Borç Dekontu", u"BORÇ DEKONTU", {}},
    {BorcAlacak::Alacak, u"Alacak Dekontu", u"ALACAK DEKONTU", {}},
    {BorcAlacak::Alacak, u"Tahsilat", u"TAHSİLAT", {}},
    {BorcAlacak::Borc, u"Ödeme", u"ÖDEME", {}},
    {BorcAlacak::Borc, u"Açılış Borç", u"AÇILIŞ BORÇ", {}},
    {BorcAlacak::Alacak, u"Açılış Alacak", u"AÇILIŞ ALACAK", {}},
    {BorcAlacak::Borc, u"Devir Borç", u"DEVİR BORÇ", {}},
    // The menu entry carries a trailing blank; grids have no use for it.
    {BorcAlacak::Alacak, u"Devir Alacak ", u"DEVİR ALACAK", u"Devir Alacak"},
    {BorcAlacak::Yok, u"Cari Virman", u"CARİ VİRMAN", {}},
};

// Row i is KasaFisTipi code 90+i. Gelir and Gider share the numbers of Giris and Cikis, so side
// compares equal to either.
constexpr ReceiptKind kasaFisKinds[] = {
    {GirisCikis::Gelir, u"Cariden Tahsilat", u"CARİDEN TAHSİLAT", {}},
    {GirisCikis::Gider, u"Cariye Ödeme", u"CARİYE ÖDEME", {}},
    {GirisCikis::Gelir, u"Diğer Tahsilat", u"DİĞER TAHSİLAT", {}},
    {GirisCikis::Gider, u"Diğer Ödeme", u"DİĞER ÖDEME", {}},
    {GirisCikis::Gelir, u"Devir Gelir", u"DEVİR GELİR", {}},
    {GirisCikis::Gider, u"Devir Gider", u"DEVİR GİDER", {}},
    {GirisCikis::Gelir, u"Açılış Gelir", u"AÇILIŞ GELİR", {}},
    {GirisCikis::Gider, u"Açılış Gider", u"AÇILIŞ GİDER", {}},
    {GirisCikis::Yok, u"Kasa Virman", u"KASA VİRMAN", {}},
};

// Worked example: kasaFis(92) gives i = 2, which is "Diğer Tahsilat". kasaFis(89) gives -1 and
// kasaFis(99) gives 9, both of which are out of range and return nullptr.
template <std::size_t N>
const ReceiptKind* receiptKind(const ReceiptKind (&table)[N], int first, int tipi)
{
    const int i = tipi - first;
    return i >= 0 && i < int(N) ? &table[i] : nullptr;
}

const ReceiptKind* stokFis(int tipi) { return receiptKind(stokFisKinds, StokFisTipi::StokGiris, tipi); }
const ReceiptKind* cariFis(int tipi) { return receiptKind(cariFisKinds, CariFisTipi::BorcDekontu, tipi); }
const ReceiptKind* kasaFis(int tipi) { return receiptKind(kasaFisKinds, KasaFisTipi::CaridenTahsilat, tipi); }

// Turns any empty caption into a default QString, so a kind with no name and an unknown kind give
// the same result.
QString text(QStringView s) { return s.isEmpty() ? QString() : s.toString(); }

// Only rows written with {} have a null list and fall back to the menu text. Devir Alacak sets
// list to drop the menu's trailing blank, so grids show "Devir Alacak".
QString listName(const ReceiptKind* k) { return k ? text(k->list.isNull() ? k->menu : k->list) : QString(); }

// Picks a caption of a small 1-based code, empty outside the range.
template <std::size_t N>
QString pick(const QStringView (&names)[N], int code, int first = 1)
{
    // With first = 1, code 0 (such as GirisCikis::Yok) gives i = -1 and so an empty text.
    // sorguGrupCaption passes first = 0, so Standart maps to index 0.
    const int i = code - first;
    return i >= 0 && i < int(N) ? names[i].toString() : QString();
}

} // namespace

// The comparison is exact and case-sensitive: "true", "1" and a null variant all read as false.
bool isTrue(const QVariant& value) { return value.toString() == True; }

// --- trade documents ---------------------------------------------------------------------

QString menuCaption(int tipi)
{
    const auto* k = tradeKind(tipi);
    return k ? text(k->menu) : QString();
}

// The hidden wholesale kinds and orders carry an empty upper text, so they come back empty here.
QString kindCaption(int tipi)
{
    const auto* k = tradeKind(tipi);
    return k ? text(k->upper) : QString();
}

QString listCaption(int tipi)
{
    const auto* k = tradeKind(tipi);
    return k ? text(k->list) : QString();
}

QString shortCaption(int tipi)
{
    const auto* k = tradeKind(tipi);
    return k ? text(k->shortName) : QString();
}

// An unknown kind yields GirisCikis::Yok (0), the same value a transfer uses.
int direction(int tipi)
{
    const auto* k = tradeKind(tipi);
    return k ? k->girisCikis : GirisCikis::Yok;
}

// Covers 50 to 55, which includes the hidden wholesale notes 52 and 53.
bool isDispatchNote(int tipi) { return tipi >= Tipi::AlisIrsaliye && tipi <= Tipi::SatisIadeIrsaliye; }

// Covers 70 to 75 (with the hidden 72 and 73) plus the quick sales 80 and 81, which fall outside
// that range.
bool isInvoice(int tipi)
{
    return (tipi >= Tipi::AlisFatura && tipi <= Tipi::SatisIadeFatura) || isQuickSale(tipi);
}

bool isQuickSale(int tipi) { return tipi == Tipi::HizliSatis || tipi == Tipi::HizliSatisIade; }

bool isOrder(int tipi) { return tipi == Tipi::AlinanSiparis || tipi == Tipi::VerilenSiparis; }

bool isPurchase(int tipi)
{
    switch (tipi) {
    case Tipi::AlisIrsaliye:
    case Tipi::AlisIadeIrsaliye:
    case Tipi::AlisFatura:
    case Tipi::AlisIadeFatura:
    case Tipi::VerilenSiparis:
        return true;
    default:
        return false;
    }
}

// Any known trade kind that is not a purchase counts as a sale. This includes the wholesale kinds,
// both quick sales and AlinanSiparis (100). Unknown codes are neither.
bool isSale(int tipi) { return tradeKind(tipi) && !isPurchase(tipi); }

bool isReturn(int tipi)
{
    switch (tipi) {
    case Tipi::AlisIadeIrsaliye:
    case Tipi::ToptanSatisIadeIrsaliye:
    case Tipi::SatisIadeIrsaliye:
    case Tipi::AlisIadeFatura:
    case Tipi::ToptanSatisIadeFatura:
    case Tipi::SatisIadeFatura:
    case Tipi::HizliSatisIade:
        return true;
    default:
        return false;
    }
}

namespace {
// Twenty: each note code 50 to 55 pairs with invoice code 70 to 75 at the same offset.
constexpr int irsaliyeToFatura = Tipi::AlisFatura - Tipi::AlisIrsaliye;
}

// Example: 54 (Satış İrsaliyesi) becomes 74 (Satış Fatura), and hidden 52 becomes 72.
std::optional<int> invoiceKindOf(int dispatchKind)
{
    if (!isDispatchNote(dispatchKind))
        return std::nullopt;
    return dispatchKind + irsaliyeToFatura;
}

// Quick sales (80, 81) sit outside the checked range and return nullopt, because they have no
// dispatch-note kind.
std::optional<int> dispatchKindOf(int invoiceKind)
{
    if (invoiceKind < Tipi::AlisFatura || invoiceKind > Tipi::SatisIadeFatura)
        return std::nullopt;
    return invoiceKind - irsaliyeToFatura;
}

// --- receipts ----------------------------------------------------------------------------

QString stokFisMenuCaption(int tipi)
{
    const auto* k = stokFis(tipi);
    return k ? text(k->menu) : QString();
}

QString stokFisCaption(int tipi)
{
    const auto* k = stokFis(tipi);
    return k ? text(k->upper) : QString();
}

int stokFisDirection(int tipi)
{
    const auto* k = stokFis(tipi);
    return k ? k->side : GirisCikis::Yok;
}

QString cariFisMenuCaption(int tipi)
{
    const auto* k = cariFis(tipi);
    return k ? text(k->menu) : QString();
}

QString cariFisCaption(int tipi)
{
    const auto* k = cariFis(tipi);
    return k ? text(k->upper) : QString();
}

// An unknown code and Cari Virman both give BorcAlacak::Yok, so this result alone cannot tell them
// apart.
int cariFisBorcAlacak(int tipi)
{
    const auto* k = cariFis(tipi);
    return k ? k->side : BorcAlacak::Yok;
}

QString kasaFisMenuCaption(int tipi)
{
    const auto* k = kasaFis(tipi);
    return k ? text(k->menu) : QString();
}

QString kasaFisCaption(int tipi)
{
    const auto* k = kasaFis(tipi);
    return k ? text(k->upper) : QString();
}

// Returns Gelir or Gider, which equal Giris and Cikis numerically, or Yok for Kasa Virman and
// unknown codes.
int kasaFisDirection(int tipi)
{
    const auto* k = kasaFis(tipi);
    return k ? k->side : GirisCikis::Yok;
}

// --- movement lists ----------------------------------------------------------------------

namespace {
// Trade kinds that yield stock movements the list can name (the hidden wholesale kinds cannot).
constexpr int stokHareketTradeKinds[] = {
    Tipi::AlisIrsaliye, Tipi::AlisIadeIrsaliye, Tipi::SatisIrsaliye, Tipi::SatisIadeIrsaliye,
    Tipi::AlisFatura,   Tipi::AlisIadeFatura,   Tipi::SatisFatura,   Tipi::SatisIadeFatura,
    Tipi::HizliSatis,   Tipi::HizliSatisIade,
};
// Only invoices and quick sales appear in account movements; dispatch notes and orders do not.
constexpr int cariHareketTradeKinds[] = {
    Tipi::AlisFatura, Tipi::AlisIadeFatura, Tipi::SatisFatura, Tipi::SatisIadeFatura,
    Tipi::HizliSatis, Tipi::HizliSatisIade,
};
} // namespace

// Receipt codes 1 to 10 are checked first. They cannot collide with trade codes, which start at
// 50, so the order only decides which table answers.
QString stokHareketCaption(int tipi)
{
    if (const auto* k = stokFis(tipi))
        return text(k->upper);
    return kindCaption(tipi);
}

// Twenty entries in a fixed order: the ten stock receipts with their menu texts, then the ten
// trade kinds with their list texts.
QList<std::pair<int, QString>> stokHareketKinds()
{
    QList<std::pair<int, QString>> kinds;
    for (int t = StokFisTipi::StokGiris; t <= StokFisTipi::DepoTransfer; ++t)
        kinds.append({t, stokFisMenuCaption(t)});
    for (int t : stokHareketTradeKinds)
        kinds.append({t, listCaption(t)});
    return kinds;
}

// Checks account receipts first (using listName), then the two cash kinds that touch an account,
// then the six trade kinds. Other cash kinds such as 92, and dispatch notes, give an empty text.
QString cariHareketCaption(int tipi)
{
    if (const auto* k = cariFis(tipi))
        return listName(k);
    if (tipi == KasaFisTipi::CaridenTahsilat || tipi == KasaFisTipi::CariyeOdeme)
        return kasaFisMenuCaption(tipi);
    for (int t : cariHareketTradeKinds)
        if (t == tipi)
            return listCaption(t);
    return {};
}

// Seventeen entries: nine account receipts, six trade kinds and two cash kinds. The "Mal Alış"
// name for 70 exists only in this filter; cariHareketCaption(70) still gives "Alış (Fatura-Fiş)".
QList<std::pair<int, QString>> cariHareketKinds()
{
    QList<std::pair<int, QString>> kinds;
    for (int t = CariFisTipi::BorcDekontu; t <= CariFisTipi::CariVirman; ++t)
        kinds.append({t, cariHareketCaption(t)});
    for (int t : cariHareketTradeKinds)
        kinds.append({t, t == Tipi::AlisFatura ? QStringLiteral("Mal Alış (Fatura-Fiş)") : listCaption(t)});
    kinds.append({KasaFisTipi::CaridenTahsilat, kasaFisMenuCaption(KasaFisTipi::CaridenTahsilat)});
    kinds.append({KasaFisTipi::CariyeOdeme, kasaFisMenuCaption(KasaFisTipi::CariyeOdeme)});
    return kinds;
}

// Values 1, 2 and 3 follow IslemYeri::Stok (StokFis, Irsaliye, Fatura); anything else gives an
// empty text.
QString stokHareketOrigin(int islemYeri)
{
    static constexpr QStringView names[] = {u"SHF", u"IRS", u"FTR"};
    return pick(names, islemYeri);
}

// Values 1, 2 and 3 follow IslemYeri::Cari (CariFis, Fatura, KasaFis).
QString cariHareketOrigin(int islemYeri)
{
    static constexpr QStringView names[] = {u"CHF", u"FTR", u"KH"};
    return pick(names, islemYeri);
}

// --- other texts -------------------------------------------------------------------------

QString girisCikisCaption(int girisCikis)
{
    static constexpr QStringView names[] = {u"Giriş", u"Çıkış"};
    return pick(names, girisCikis);
}

QString urunGirisCikisCaption(int girisCikis)
{
    static constexpr QStringView names[] = {u"Ürün Giriş", u"Ürün Çıkış"};
    return pick(names, girisCikis);
}

QString girisCikisUpperCaption(int girisCikis)
{
    static constexpr QStringView names[] = {u"GİRİŞ", u"ÇIKIŞ"};
    return pick(names, girisCikis);
}

QString gelirGiderCaption(int girisCikis)
{
    // Takes the same 1 and 2 as girisCikisCaption, since Gelir and Gider share those values.
    static constexpr QStringView names[] = {u"Gelir", u"Gider"};
    return pick(names, girisCikis);
}

QString borcAlacakCaption(int borcAlacak)
{
    static constexpr QStringView names[] = {u"Borç", u"Alacak"};
    return pick(names, borcAlacak);
}

QString kdvDurumCaption(int kdvDurum)
{
    static constexpr QStringView names[] = {u"Hariç", u"Dahil"};
    return pick(names, kdvDurum);
}

QString kdvDurumUpperCaption(int kdvDurum)
{
    static constexpr QStringView names[] = {u"HARİÇ", u"DAHİL"};
    return pick(names, kdvDurum);
}

QString kdvDurumButtonCaption(int kdvDurum)
{
    static constexpr QStringView names[] = {u"Fiyat Kdv Hariç", u"Fiyat Kdv Dahil"};
    return pick(names, kdvDurum);
}

QString odemeTipiCaption(int odemeTipi)
{
    // Index follows OdemeTipi: 1 is Nakit, 2 is KrediKarti and 3 is Veresiye.
    static constexpr QStringView names[] = {u"NAKİT", u"KKARTI", u"VERESİYE"};
    return pick(names, odemeTipi);
}

QString siparisKapandiCaption(int kapandi)
{
    static constexpr QStringView names[] = {u"Bekliyor", u"Kapandı"};
    return pick(names, kapandi);
}

QString siparisStatuCaption(int statu)
{
    static constexpr QStringView names[] = {u"Bekliyor", u"Teslim Edildi"};
    return pick(names, statu);
}

QString siparisSatirStatuCaption(int statu)
{
    static constexpr QStringView names[] = {u"Bekliyor", u"Kapandı"};
    return pick(names, statu);
}

QString fiyatMiktarCaption(int fiyatMiktar)
{
    static constexpr QStringView names[] = {u"Miktar", u"Fiyat"};
    return pick(names, fiyatMiktar);
}

QString sorguGrupCaption(int sorguGrup)
{
    static constexpr QStringView names[] = {u"Standart", u"Ürün Grubu", u"Para Birimi", u"Marka", u"Model"};
    // Codes run from Standart (0) to Model (4), so the range starts at zero instead of one.
    return pick(names, sorguGrup, SorguGrup::Standart);
}

QString hizliFiyatCaption(int choice)
{
    // "FIYAT 1" has a dotless I on the counter screen; the others do not.
    static constexpr QStringView names[] = {u"HIZLI SATIŞ", u"FIYAT 1", u"FİYAT 2", u"FİYAT 3", u"SATIŞ FİYATI"};
    // Positions follow HizliFiyat codes 1 to 5, the same order hizliFiyatColumn switches on.
    return pick(names, choice);
}

// An unknown choice returns a default QLatin1String, which is empty; callers must check before
// using it as a column name.
QLatin1String hizliFiyatColumn(int choice)
{
    switch (choice) {
    case HizliFiyat::HizliSatis:
        return QLatin1String("HIZLI_SATIS_FIYAT");
    case HizliFiyat::Fiyat1:
        return QLatin1String("FIYAT_1");
    case HizliFiyat::Fiyat2:
        return QLatin1String("FIYAT_2");
    case HizliFiyat::Fiyat3:
        return QLatin1String("FIYAT_3");
    case HizliFiyat::SatisFiyati:
        return QLatin1String("SATIS_FIYAT");
    default:
        return {};
    }
}

// Stored values are these texts themselves, so any change in spelling would stop matching rows
// already saved.
QStringList islemSekilleri()
{
    return {QStringLiteral("NAKİT"), QStringLiteral("ÇEK"), QStringLiteral("SENET"), QStringLiteral("BANKA"),
            QStringLiteral("DİĞER")};
}

// Builds the ten two-digit prefixes numerically, so "20" is first and "29" is last.
QStringList ozelBarkodIsaretKodlari()
{
    QStringList prefixes;
    for (int i = 20; i <= 29; ++i)
        prefixes.append(QString::number(i));
    return prefixes;
}

// --- prices ------------------------------------------------------------------------------

namespace {
constexpr PriceColumn alisFiyat{QLatin1String("ALIS_FIYAT"), QLatin1String("ALIS_KDV_DURUM")};
constexpr PriceColumn satisFiyat{QLatin1String("SATIS_FIYAT"), QLatin1String("SATIS_KDV_DURUM")};
constexpr PriceColumn hizliSatisFiyat{QLatin1String("HIZLI_SATIS_FIYAT"), QLatin1String("HIZLI_SATIS_KDV_DURUM")};
} // namespace

// Only Giris and Cikis have a price column. Yok, and any other value, yield nullopt.
std::optional<PriceColumn> receiptPriceColumn(int girisCikis)
{
    if (girisCikis == GirisCikis::Giris)
        return alisFiyat;
    if (girisCikis == GirisCikis::Cikis)
        return satisFiyat;
    return std::nullopt;
}

// The order of the tests matters. Quick sales also pass isSale, so testing isSale first would give
// 80 the sales price. Examples: 80 gives HIZLI_SATIS_FIYAT, 100 gives SATIS_FIYAT, 101 gives
// ALIS_FIYAT, and an unknown code gives nullopt.
std::optional<PriceColumn> linePriceColumn(int tipi)
{
    if (isPurchase(tipi))
        return alisFiyat;
    if (isQuickSale(tipi))
        return hizliSatisFiyat;
    if (isSale(tipi))
        return satisFiyat;
    return std::nullopt;
}

} // namespace codes
