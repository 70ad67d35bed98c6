/*
 * Lists the expected schema as plain data, with one ExpectedTable per table, split into a registry
 * list and a company list. Each list comes from an accessor that builds a function-local static
 * vector. Nothing here touches a database. The tests read these lists and do the comparing, so the
 * lists only have to match what the SQL builds. Each accessor hands back a const reference to the
 * same vector on every call, so callers can hold it without copying.
 */
#pragma once

// Every table a freshly built database must hold: the sequence its key is drawn from,
// its key column and all its columns in declaration order. Tests compare this list
// with the system tables of databases built from src/store/schema, in both directions,
// so a column added to the SQL belongs here too.

#include <vector>

namespace schema_expected {

// Expected shape of one table. All four fields point at string literals, so an entry never owns or
// frees memory and stays valid for the whole run.
struct ExpectedTable {
    // Table name, written in upper case like every name in these lists.
    const char* table;
    // Sequence name. In the company list every non-empty name is GEN_ plus the table name plus
    // _ID, e.g. GEN_KASA_ISLEM_TURU_ID for KASA_ISLEM_TURU. KULLANICI is the one non-empty name
    // that breaks that pattern. SEMA_SURUMU and STOK_SILINEN give an empty string here, unlike
    // every other entry.
    const char* generator;
    // Key column. Most tables use ID, but STOK_GRUP and CARI_GRUP use PR_ID. In every entry the
    // key is also repeated as the first name in columns.
    const char* key;
    // Column names with the key included. They range from two names (MARKA, RAF, SEMA_SURUMU) to
    // 53 for FATURA.
    std::vector<const char*> columns;
};

// FIRMA.FDB. Users share the company sequence.
inline const std::vector<ExpectedTable>& expectedRegistryTables()
{
    // Because this is a function-local static, the vector is built on the first call, and the
    // language guards that first initialisation against concurrent callers. Because the function
    // is inline, every test file that includes this header shares the one instance.
    static const std::vector<ExpectedTable> tables = {
        {"FIRMA_TANIM", "GEN_FIRMA_TANIM_ID", "ID",
         {"ID", "FIRMA_KODU", "UNVANI", "ADRES_1", "ADRES_2", "POSTA_KODU", "ILCE", "IL",
          "TELEFON_1", "TELEFON_2", "FAKS", "GSM", "VERGI_DAIRESI", "VERGI_NO", "WEB_ADRESI",
          "EMAIL_ADRESI", "OZEL_ALAN_1", "OZEL_ALAN_2", "OZEL_ALAN_3", "OZEL_ALAN_4", "DATA_YOL",
          "NOTLAR", "ULKE", "ADI", "SOYADI", "EFATURA_ONEK", "EARSIV_ONEK"}},
        {"KULLANICI", "GEN_FIRMA_TANIM_ID", "ID",
         {"ID", "KULLANICI_ADI", "SIFRE", "EKLE", "SIL", "DEGISTIR", "INCELE", "YONETICI",
          "ADI_SOYADI"}},
        {"SEMA_SURUMU", "", "ID", {"ID", "SURUM"}},
    };
    // Returned by const reference. The static outlives every caller, so the reference never
    // dangles, and no test can edit the list under a later one.
    return tables;
}

// A company database and the template copied for new companies.
inline const std::vector<ExpectedTable>& expectedCompanyTables()
{
    // Built the same way as the registry list. SEMA_SURUMU appears in both lists with the same key
    // and columns, so each kind of database is expected to hold it. STOK_GRUP and CARI_GRUP are
    // the only entries keyed on PR_ID, and both have PR_PARENT and PR_NAME columns.
    static const std::vector<ExpectedTable> tables = {
        {"TANIMLAR", "GEN_TANIMLAR_ID", "ID",
         {"ID", "PARA_ONDALIK", "MIKTAR_ONDALIK", "DEPO_ID", "VARSAYILAN_KDV",
          "VARSAYILAN_KDV_DURUM", "TEVKIFAT_PAY", "TEVKIFAT_PAYDA", "FATURA_NO", "IRSALIYE_NO",
          "SIPARIS_NO", "HIZLI_SATIS_NO", "HIZLI_SATIS_DEPO", "HIZLI_SATIS_CARI", "NAKIT_KASA",
          "KREDI_KARTI_KASA", "OZEL_FIYAT_1", "OZEL_FIYAT_2", "OZEL_FIYAT_3", "ACILIS_HIZLISATIS"}},
        {"STOK", "GEN_STOK_ID", "ID",
         {"ID", "STOK_GRUP_ID", "STOK_TIPI", "STOK_KODU", "BARKOD", "URETICI_KODU", "STOK_ADI",
          "MARKA", "MODEL", "URETICI", "BIRIM", "KDV", "ALIS_FIYAT", "SATIS_FIYAT",
          "HIZLI_SATIS_FIYAT", "FIYAT_1", "FIYAT_2", "FIYAT_3", "ALIS_KDV_DURUM",
          "SATIS_KDV_DURUM", "HIZLI_SATIS_KDV_DURUM", "FIYAT_1_KDV_DURUM", "FIYAT_2_KDV_DURUM",
          "FIYAT_3_KDV_DURUM", "AGIRLIK", "OZELKOD1", "OZELKOD2", "OZELKOD3", "GOZ", "RAF",
          "MINIMUM", "MAKSIMUM", "URUN_RESMI", "RESIM", "NOTLAR", "KISAYOL", "KATEGORI_ID", "KDV_MUAFIYET_KODU",
          "DAMGA"}},
        {"CARI", "GEN_CARI_ID", "ID",
         {"ID", "CARI_GRUP_ID", "KODU", "UNVANI", "ACIKLAMA", "ADRES", "ADRES_DEVAMI", "SEHIR",
          "TELEFON_1", "TELEFON_2", "VERGI_DAIRESI", "VERGI_NO", "RISK_LIMITI", "KREDI_LIMITI",
          "INDIRIM_MIKTAR", "INDIRIM_ORAN", "VADE", "I_ISIM", "I_ADRES", "I_TELEFON_1",
          "I_TELEFON_2", "I_FAKS", "I_EPOSTA", "I_WEB", "NOTLAR", "ILCE", "ULKE", "ADI", "SOYADI",
          "EFATURA_MUKELLEFI", "EFATURA_ETIKET"}},
        {"DEPO", "GEN_DEPO_ID", "ID",
         {"ID", "DEPO_KODU", "DEPO_ADI", "DEPO_TIPI", "DEPO_KAPASITE", "ADRES", "ADRES_DEVAMI",
          "TELEFON", "FAKS", "IL", "ILCE", "BOLGE", "ULKE", "ACIKLAMA"}},
        {"BIRIM", "GEN_BIRIM_ID", "ID",
         {"ID", "BIRIM", "UNECE_KODU"}},
        {"MARKA", "GEN_MARKA_ID", "ID",
         {"ID", "MARKA"}},
        {"RAF", "GEN_RAF_ID", "ID",
         {"ID", "RAF"}},
        {"URETICI", "GEN_URETICI_ID", "ID",
         {"ID", "URETICI"}},
        {"STOK_TIPI", "GEN_STOK_TIPI_ID", "ID",
         {"ID", "STOK_TIPI"}},
        {"DEPO_TIPI", "GEN_DEPO_TIPI_ID", "ID",
         {"ID", "DEPO_TIPI"}},
        {"KASA", "GEN_KASA_ID", "ID",
         {"ID", "KASA"}},
        {"KASA_ISLEM_TURU", "GEN_KASA_ISLEM_TURU_ID", "ID",
         {"ID", "ISLEM_TURU"}},
        {"STOK_GRUP", "GEN_STOK_GRUP_ID", "PR_ID",
         {"PR_ID", "PR_PARENT", "PR_NAME"}},
        {"CARI_GRUP", "GEN_CARI_GRUP_ID", "PR_ID",
         {"PR_ID", "PR_PARENT", "PR_NAME"}},
        {"OZEL_BARKOD", "GEN_OZEL_BARKOD_ID", "ID",
         {"ID", "ISARET_KODU", "FIYAT_MIKTAR", "PLU_UZUNLUK", "FM_UZUNLUK", "ONDALIK_UZUNLUK"}},
        {"KUR", "GEN_KUR_ID", "ID",
         {"ID", "USD", "EURO", "TARIH"}},
        {"SABLON", "GEN_SABLON_ID", "ID",
         {"ID", "ACIKLAMA", "DOSYA_YOLU", "ISLEM_YERI", "SORGU_GRUP"}},
        {"BARKOD", "GEN_BARKOD_ID", "ID",
         {"ID", "STOK_KART_ID", "BASIM_ADEDI", "OZELALAN1", "OZELALAN2", "OZELALAN3"}},
        {"FATURA", "GEN_FATURA_ID", "ID",
         {"ID", "TIPI", "GIRIS_CIKIS", "ISLEM_YERI", "CARI_ID", "TARIH", "SAAT", "EVRAK_NO",
          "FIS_NO", "VADE", "VADE_TARIHI", "IRSALIYE_NO", "IRSALIYE_TARIHI", "UNVANI", "ADRES",
          "ADRES_DEVAMI", "VERGI_DAIRESI", "VERGI_NO", "TESLIM_EDEN", "TESLIM_ALAN", "TESLIM_YERI",
          "TESLIM_SEKLI", "TESLIM_TARIHI", "GONDERIM_TARIHI", "OZEL_ALAN_1", "OZEL_ALAN_2",
          "ACIKLAMA", "NOTLAR", "ALT_ISK_ORAN", "ALT_ISK_TUTAR", "YUVARLA", "TEVKIFAT_PAY",
          "TEVKIFAT_PAYDA", "TOPLAM", "ISKONTO_TOPLAM", "MATRAH", "KDV_TOPLAM", "TEVKIFAT",
          "GENEL_TOPLAM", "ISLEM", "KASA_ID", "KAPALI_FATURA", "YAZDIRILDI", "STOK_ISLE",
          "CARI_ISLE", "KULLANICI", "TEVKIFAT_KODU", "IADE_FATURA_ID", "EFATURA_PROFIL", "EFATURA_NO",
          "ETTN", "EFATURA_TARIHI", "EFATURA_DOSYA"}},
        {"FATURA_SATIR", "GEN_FATURA_SATIR_ID", "ID",
         {"ID", "FATURA_ID", "TIPI", "GIRIS_CIKIS", "TARIH", "CARI_ID", "EVRAK_NO", "STOK_ID",
          "DEPO_ID", "MIKTAR", "FIYAT", "KDV_DURUM", "KDV_ORANI", "ISKONTO_ORANI", "TUTAR",
          "ISK_TUTAR", "ALT_ISK", "ALT_ISK_TUTAR", "INDIRIM_TUTARI", "MATRAH", "KDV_TUTARI",
          "KDVLI_MATRAH", "SATIR_FIYAT", "SATIR_TUTAR", "NET_FIYAT", "IRSALIYE_ID",
          "IRSALIYE_SATIR_ID", "SIPARIS_SATIR_ID", "STOK_ISLE", "KULLANICI", "ACIKLAMA"}},
        {"IRSALIYE", "GEN_IRSALIYE_ID", "ID",
         {"ID", "TIPI", "GIRIS_CIKIS", "CARI_ID", "TARIH", "SAAT", "EVRAK_NO", "UNVANI", "ADRES",
          "ADRES_DEVAMI", "VERGI_DAIRESI", "VERGI_NO", "TESLIM_ALAN", "TESLIM_EDEN", "OZEL_ALAN_1",
          "OZEL_ALAN_2", "ACIKLAMA", "NOTLAR", "TESLIM_TARIHI", "TESLIM_YERI", "TESLIM_SEKLI",
          "GONDERIM_TARIHI", "YAZDIRILDI", "STOK_ISLE", "FATURA_IRSALIYE", "FATURA_ID"}},
        {"IRSALIYE_SATIR", "GEN_IRSALIYE_SATIR_ID", "ID",
         {"ID", "IRSALIYE_ID", "STOK_ID", "MIKTAR", "GIRIS_CIKIS", "TARIH", "EVRAK_NO",
          "CARI_ID", "DEPO_ID", "TIPI", "SIPARIS_SATIR_ID", "STOK_ISLE"}},
        {"SIPARIS", "GEN_SIPARIS_ID", "ID",
         {"ID", "CARI_ID", "TARIH", "SAAT", "EVRAK_NO", "VADE_TARIHI", "VADE", "UNVANI", "ADRES",
          "ADRES_DEVAMI", "VERGI_DAIRESI", "VERGI_NO", "TOPLAM", "ISKONTO_TOPLAM", "MATRAH",
          "KDV_TOPLAM", "GENEL_TOPLAM", "TESLIM_EDEN", "TESLIM_ALAN", "OZEL_ALAN_1", "OZEL_ALAN_2",
          "ALT_ISK_ORAN", "ALT_ISK_TUTAR", "ISLEM", "YUVARLA", "NOTLAR", "TESLIM_TARIHI",
          "TESLIM_YERI", "TESLIM_SEKLI", "GONDERIM_TARIHI", "GIRIS_CIKIS", "ACIKLAMA", "TIPI",
          "YAZDIRILDI", "STATU", "STATU_SATIR", "KAPANDI"}},
        {"SIPARIS_SATIR", "GEN_SIPARIS_SATIR_ID", "ID",
         {"ID", "SIPARIS_ID", "TARIH", "STOK_ID", "MIKTAR", "FIYAT", "ISKONTO_ORANI",
          "ISK_TUTAR", "ALT_ISK", "ALT_ISK_TUTAR", "KDV_DURUM", "KDV_ORANI", "TUTAR", "KDV_TUTARI",
          "INDIRIM_TUTARI", "MATRAH", "KDVLI_MATRAH", "SATIR_FIYAT", "SATIR_TUTAR", "GIRIS_CIKIS",
          "CARI_ID", "DEPO_ID", "EVRAK_NO", "TIPI", "TESLIM_TARIHI", "TESLIM_MIKTARI",
          "BEKLEYEN_MIKTAR", "STATU", "STATU_SIPARIS"}},
        {"STOK_FIS", "GEN_STOK_FIS_ID", "ID",
         {"ID", "TIPI", "GIRIS_CIKIS", "CARI_ID", "TARIH", "SAAT", "EVRAK_NO", "DEPO_ID",
          "TRANSFER_DEPO_ID", "ACIKLAMA", "NOTLAR", "TESLIM_ALAN", "TESLIM_EDEN", "TESLIM_YERI",
          "TESLIM_SEKLI", "TESLIM_TARIHI", "GONDERIM_TARIHI", "FIS_TIPI_ID", "KAYIT_TARIHI"}},
        {"STOK_FIS_SATIR", "GEN_STOK_FIS_SATIR_ID", "ID",
         {"ID", "FIS_ID", "STOK_ID", "MIKTAR", "FIYAT", "TUTAR", "GIRIS_CIKIS", "TARIH",
          "EVRAK_NO", "CARI_ID", "DEPO_ID", "TIPI", "TRANSFER_DEPO_ID"}},
        {"CARI_FIS", "GEN_CARI_FIS_ID", "ID",
         {"ID", "CARI_ID", "VIRMAN_CARI_ID", "TARIH", "SAAT", "EVRAK_NO", "ACIKLAMA", "TUTAR",
          "BORC_ALACAK", "VADE_TARIHI", "NOTLAR", "TIPI"}},
        {"KASA_FIS", "GEN_KASA_FIS_ID", "ID",
         {"ID", "KASA_ID", "VIRMAN_KASA_ID", "TARIH", "SAAT", "EVRAK_NO", "ACIKLAMA", "TIPI",
          "GIRIS_CIKIS", "TUTAR", "CARI_ID", "ISLEM_TURU", "VADE_TARIHI", "ISLEM_SEKLI",
          "ISLEM_YERI", "FATURA_ID"}},
        {"KAPALI_FATURA", "GEN_KAPALI_FATURA_ID", "ID",
         {"ID", "FATURA_ID", "TIPI", "CARI_ID", "KASA_ID", "KULLANICI", "FIS_NO", "TARIH",
          "SAAT", "GIRIS_CIKIS", "TUTAR", "TUTAR_GELIR", "TUTAR_GIDER"}},
        {"BEKLET", "GEN_BEKLET_ID", "ID",
         {"ID", "KULLANICI", "TARIH", "GIRIS_CIKIS", "ISLEM_YERI", "TIPI", "CARI_ID"}},
        {"BEKLET_STOK", "GEN_BEKLET_STOK_ID", "ID",
         {"ID", "BEKLET_ID", "KULLANICI", "BARKOD", "STOK_ID", "DEPO_ID", "MIKTAR", "FIYAT",
          "ISK_ORAN", "ALT_ISK"}},
        {"STOK_HAREKET", "GEN_STOK_HAREKET_ID", "ID",
         {"ID", "STOK_ID", "CARI_ID", "DEPO_ID", "EVRAK_NO", "TARIH", "ISLEM_YERI",
          "GIRIS_CIKIS", "MIKTAR", "GIRIS", "CIKIS", "FIYAT", "TUTAR", "GIRIS_TUTAR",
          "CIKIS_TUTAR", "STOK_FIS_ID", "IRSALIYE_ID", "FATURA_ID", "TIPI", "STOK_REF",
          "IRSALIYE_REF", "FATURA_REF"}},
        {"CARI_HAREKET", "GEN_CARI_HAREKET_ID", "ID",
         {"ID", "CARI_ID", "BORC_ALACAK", "ISLEM_YERI", "BORC", "ALACAK", "TUTAR", "TARIH",
          "VADE_TARIHI", "EVRAK_NO", "ACIKLAMA", "CARI_FIS_ID", "FATURA_ID", "KASA_FIS_ID", "TIPI"}},
        {"KASA_HAREKET", "GEN_KASA_HAREKET_ID", "ID",
         {"ID", "KASA_ID", "TARIH", "SAAT", "EVRAK_NO", "ACIKLAMA", "TIPI", "GIRIS_CIKIS",
          "TUTAR", "GELIR_TUTAR", "GIDER_TUTAR", "CARI_ID", "ISLEM_TURU", "VADE_TARIHI",
          "ISLEM_SEKLI", "KASA_FIS_ID", "ISLEM_YERI", "FATURA_ID"}},
        {"EFATURA_SAYAC", "GEN_EFATURA_SAYAC_ID", "ID",
         {"ID", "ONEK", "YIL", "SIRA"}},
        {"STOK_SILINEN", "", "ID", {"ID", "DAMGA"}},
        {"SEMA_SURUMU", "", "ID", {"ID", "SURUM"}},
    };
    // The initializer fixes the size at 37 entries here, against 3 in the registry list, so a
    // table added to or dropped from the SQL changes that count too.
    return tables;
}

} // namespace schema_expected
