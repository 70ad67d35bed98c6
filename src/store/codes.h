#pragma once
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

// The small codes stored in the company database: document kinds, directions, origins,
// states and flags, with the texts the windows show for them. Stored values never change;
// windows and SQL use these names instead of bare numbers.
namespace codes {

// TIPI of trade documents (IRSALIYE, FATURA, SIPARIS), their lines and the movements they yield.
namespace Tipi {
inline constexpr int AlisIrsaliye = 50;
inline constexpr int AlisIadeIrsaliye = 51;
inline constexpr int ToptanSatisIrsaliye = 52;
inline constexpr int ToptanSatisIadeIrsaliye = 53;
inline constexpr int SatisIrsaliye = 54;
inline constexpr int SatisIadeIrsaliye = 55;
inline constexpr int AlisFatura = 70;
inline constexpr int AlisIadeFatura = 71;
inline constexpr int ToptanSatisFatura = 72;
inline constexpr int ToptanSatisIadeFatura = 73;
inline constexpr int SatisFatura = 74;
inline constexpr int SatisIadeFatura = 75;
inline constexpr int HizliSatis = 80;
inline constexpr int HizliSatisIade = 81;
inline constexpr int AlinanSiparis = 100;
inline constexpr int VerilenSiparis = 101;
} // namespace Tipi

// STOK_FIS.TIPI. Overlaps CARI_FIS.TIPI in value; the table tells them apart.
namespace StokFisTipi {
inline constexpr int StokGiris = 1;
inline constexpr int StokCikis = 2;
inline constexpr int SayimFazlasi = 3; // goes out, despite the name
inline constexpr int SayimEksigi = 4;  // comes in, despite the name
inline constexpr int Fire = 5;
inline constexpr int Sarf = 6;
inline constexpr int UretimdenGiris = 7;
inline constexpr int StokAcilis = 8;
inline constexpr int StokDevir = 9;
inline constexpr int DepoTransfer = 10;
} // namespace StokFisTipi

// CARI_FIS.TIPI.
namespace CariFisTipi {
inline constexpr int BorcDekontu = 1;
inline constexpr int AlacakDekontu = 2;
inline constexpr int Tahsilat = 3;
inline constexpr int Odeme = 4;
inline constexpr int AcilisBorc = 5;
inline constexpr int AcilisAlacak = 6;
inline constexpr int DevirBorc = 7;
inline constexpr int DevirAlacak = 8;
inline constexpr int CariVirman = 9;
} // namespace CariFisTipi

// KASA_FIS.TIPI.
namespace KasaFisTipi {
inline constexpr int CaridenTahsilat = 90;
inline constexpr int CariyeOdeme = 91;
inline constexpr int DigerTahsilat = 92;
inline constexpr int DigerOdeme = 93;
inline constexpr int DevirGelir = 94;
inline constexpr int DevirGider = 95;
inline constexpr int AcilisGelir = 96;
inline constexpr int AcilisGider = 97;
inline constexpr int KasaVirman = 98;
} // namespace KasaFisTipi

// GIRIS_CIKIS. Goods documents read it as in/out, cash as income/expense.
namespace GirisCikis {
inline constexpr int Yok = 0; // transfers; lines of a stock transfer store it, headers stay NULL
inline constexpr int Giris = 1;
inline constexpr int Cikis = 2;
inline constexpr int Gelir = 1;
inline constexpr int Gider = 2;
} // namespace GirisCikis

// BORC_ALACAK of CARI_FIS and CARI_HAREKET.
namespace BorcAlacak {
inline constexpr int Yok = 0; // account transfer: one row each side, the header has none
inline constexpr int Borc = 1;
inline constexpr int Alacak = 2;
} // namespace BorcAlacak

// ISLEM_YERI: where a row came from. The same value means different origins per table.
namespace IslemYeri {
inline constexpr int HizliSatis = 2; // FATURA and BEKLET made at the counter; NULL in the invoice editor
namespace Stok {                     // STOK_HAREKET
inline constexpr int StokFis = 1;    // STOK_REF
inline constexpr int Irsaliye = 2;   // IRSALIYE_REF
inline constexpr int Fatura = 3;     // FATURA_REF
} // namespace Stok
namespace Cari {                     // CARI_HAREKET
inline constexpr int CariFis = 1;    // CARI_FIS_ID
inline constexpr int Fatura = 2;     // FATURA_ID
inline constexpr int KasaFis = 3;    // KASA_FIS_ID
} // namespace Cari
namespace Kasa {                     // KASA_HAREKET, KASA_FIS; NULL when made in the cash window
inline constexpr int Fatura = 2;     // read-only in the cash windows
} // namespace Kasa
namespace Sablon {                   // SABLON
inline constexpr int Fatura = 1;
inline constexpr int Irsaliye = 2;
} // namespace Sablon
} // namespace IslemYeri

// KDV_DURUM and every *_KDV_DURUM column.
namespace KdvDurum {
inline constexpr int Haric = 1;
inline constexpr int Dahil = 2;
} // namespace KdvDurum

// KAPALI_FATURA.TIPI: how a quick sale was paid.
namespace OdemeTipi {
inline constexpr int Nakit = 1;
inline constexpr int KrediKarti = 2;
inline constexpr int Veresiye = 3; // no cash box
} // namespace OdemeTipi

// SIPARIS.KAPANDI: closed by hand.
namespace SiparisKapandi {
inline constexpr int Bekliyor = 1;
inline constexpr int Kapandi = 2;
} // namespace SiparisKapandi

// SIPARIS.STATU: delivery, kept by the database.
namespace SiparisStatu {
inline constexpr int Bekliyor = 1;
inline constexpr int TeslimEdildi = 2;
} // namespace SiparisStatu

// SIPARIS.STATU_SATIR: once a line went into a document the order is locked.
namespace SiparisStatuSatir {
inline constexpr int Aktarilmadi = 1;
inline constexpr int Aktarildi = 2;
} // namespace SiparisStatuSatir

// SIPARIS_SATIR.STATU and STATU_SIPARIS.
namespace SiparisSatirStatu {
inline constexpr int Bekliyor = 1;
inline constexpr int Kapandi = 2;
inline constexpr int SiparisAcik = 1; // STATU_SIPARIS
} // namespace SiparisSatirStatu

// IRSALIYE.FATURA_IRSALIYE.
namespace FaturaIrsaliye {
inline constexpr QLatin1String Bekliyor{"I"}; // database default of a new note
inline constexpr QLatin1String Faturalandi{"F"};
} // namespace FaturaIrsaliye

// FATURA.ISLEM, SIPARIS.ISLEM: asks the database to recompute the lines.
namespace Islem {
inline constexpr int Yok = 0;
inline constexpr int Hesapla = 1;
} // namespace Islem

// STOK.KISAYOL: a button on the counter screen. Not the True/False flag.
namespace Kisayol {
inline constexpr QLatin1String Var{"1"};
inline constexpr QLatin1String Yok{"0"};
} // namespace Kisayol

// OZEL_BARKOD.FIYAT_MIKTAR: what the number inside a special barcode is.
namespace FiyatMiktar {
inline constexpr int Miktar = 1;
inline constexpr int Fiyat = 2;
} // namespace FiyatMiktar

// SABLON.SORGU_GRUP.
namespace SorguGrup {
inline constexpr int Standart = 0;
inline constexpr int UrunGrubu = 1;
inline constexpr int ParaBirimi = 2;
inline constexpr int Marka = 3;
inline constexpr int Model = 4;
} // namespace SorguGrup

// The quick sale's price column choice (not stored; the window keeps it).
namespace HizliFiyat {
inline constexpr int HizliSatis = 1;
inline constexpr int Fiyat1 = 2;
inline constexpr int Fiyat2 = 3;
inline constexpr int Fiyat3 = 4;
inline constexpr int SatisFiyati = 5;
} // namespace HizliFiyat

// STOK_GRUP.PR_PARENT, CARI_GRUP.PR_PARENT of a top-level group.
inline constexpr int KokGrup = -1;

// Text flags. Anything but exactly "True" reads as false.
inline constexpr QLatin1String True{"True"};
inline constexpr QLatin1String False{"False"};
inline QLatin1String flag(bool on) { return on ? True : False; }
bool isTrue(const QVariant& value);

// --- trade documents -------------------------------------------------------------------

// Menu text, e.g. "Alış (Fatura-Fiş)", "Hızlı Satış " (trailing blank as the menu has it).
QString menuCaption(int tipi);
// Upper-case kind name of the editors' kind boxes and the movement grids, e.g. "SATIŞ (FATURA-FİŞ)".
// Empty for the hidden wholesale kinds and for orders.
QString kindCaption(int tipi);
// Mixed-case name of lists and filters, e.g. "Hızlı Satış", "Satış İrsaliye".
QString listCaption(int tipi);
// Short name of the invoice line list ("Satış İade") and the dispatch-note list ("SATIŞ İADE").
QString shortCaption(int tipi);
// GIRIS_CIKIS a new document of the kind gets; GirisCikis::Yok for an unknown kind.
int direction(int tipi);

bool isDispatchNote(int tipi); // IRSALIYE
bool isInvoice(int tipi);      // FATURA, quick sales included
bool isQuickSale(int tipi);
bool isOrder(int tipi);        // SIPARIS
// Purchase side: bought from or returned to a supplier, and orders placed with one.
bool isPurchase(int tipi);
// Sales side: sold to or returned by a customer (quick sales too), and orders received.
bool isSale(int tipi);
bool isReturn(int tipi);

// A dispatch note is invoiced into the invoice kind 20 above it; nullopt for non-matching kinds.
std::optional<int> invoiceKindOf(int dispatchKind);
std::optional<int> dispatchKindOf(int invoiceKind);

// --- receipts --------------------------------------------------------------------------

QString stokFisMenuCaption(int tipi); // "Stok Giriş Fişi"
QString stokFisCaption(int tipi);     // "STOK GİRİŞ FİŞİ"
int stokFisDirection(int tipi);       // GirisCikis; Yok for the transfer

QString cariFisMenuCaption(int tipi); // "Borç Dekontu", "Devir Alacak " (menu's trailing blank)
QString cariFisCaption(int tipi);     // "BORÇ DEKONTU"
int cariFisBorcAlacak(int tipi);      // BorcAlacak; Yok for the transfer

QString kasaFisMenuCaption(int tipi); // "Cariden Tahsilat"
QString kasaFisCaption(int tipi);     // "CARİDEN TAHSİLAT"
int kasaFisDirection(int tipi);       // GirisCikis; Yok for the transfer

// --- movement lists --------------------------------------------------------------------

// STOK_HAREKET.TIPI as the stock movement grid shows it; empty for kinds it has no name for.
QString stokHareketCaption(int tipi);
// The kinds the stock movement filter offers, in order, with its mixed-case names.
QList<std::pair<int, QString>> stokHareketKinds();
// CARI_HAREKET.TIPI as the account movement grid (and the reminders) show it.
QString cariHareketCaption(int tipi);
// The kinds the account movement filter offers, in order ("Mal Alış (Fatura-Fiş)" for 70).
QList<std::pair<int, QString>> cariHareketKinds();

QString stokHareketOrigin(int islemYeri); // "SHF", "IRS", "FTR"
QString cariHareketOrigin(int islemYeri); // "CHF", "FTR", "KH"

// --- other texts -----------------------------------------------------------------------

QString girisCikisCaption(int girisCikis);      // "Giriş", "Çıkış"
QString urunGirisCikisCaption(int girisCikis);  // "Ürün Giriş", "Ürün Çıkış" (filters)
QString girisCikisUpperCaption(int girisCikis); // "GİRİŞ", "ÇIKIŞ" (stock movement grid)
QString gelirGiderCaption(int girisCikis);      // "Gelir", "Gider"
QString borcAlacakCaption(int borcAlacak);      // "Borç", "Alacak"

QString kdvDurumCaption(int kdvDurum);       // "Hariç", "Dahil"
QString kdvDurumUpperCaption(int kdvDurum);  // "HARİÇ", "DAHİL"
QString kdvDurumButtonCaption(int kdvDurum); // "Fiyat Kdv Hariç", "Fiyat Kdv Dahil"

QString odemeTipiCaption(int odemeTipi); // "NAKİT", "KKARTI", "VERESİYE"

QString siparisKapandiCaption(int kapandi);  // "Bekliyor", "Kapandı"
QString siparisStatuCaption(int statu);      // "Bekliyor", "Teslim Edildi"
QString siparisSatirStatuCaption(int statu); // "Bekliyor", "Kapandı"

QString fiyatMiktarCaption(int fiyatMiktar); // "Miktar", "Fiyat"
QString sorguGrupCaption(int sorguGrup);     // "Standart" .. "Model"

QString hizliFiyatCaption(int choice);       // "HIZLI SATIŞ", "FIYAT 1", "FİYAT 2", ...
QLatin1String hizliFiyatColumn(int choice);  // STOK column; empty for an unknown choice

// KASA_FIS.ISLEM_SEKLI is stored as the text itself.
QStringList islemSekilleri(); // "NAKİT", "ÇEK", "SENET", "BANKA", "DİĞER"
// Prefixes a special barcode definition may take.
QStringList ozelBarkodIsaretKodlari(); // "20" .. "29"

// --- prices ----------------------------------------------------------------------------

// A STOK price column and the VAT flag column that belongs to it.
struct PriceColumn {
    QLatin1String fiyat;
    QLatin1String kdvDurum;
};
// Price a stock receipt line (and the picker for it) takes: purchase price coming in,
// sales price going out. nullopt for a transfer.
std::optional<PriceColumn> receiptPriceColumn(int girisCikis);
// Price a trade-document line defaults to when written without one: purchase side the
// purchase price, quick sales the quick-sale price, other sales the sales price.
std::optional<PriceColumn> linePriceColumn(int tipi);

} // namespace codes
