-- Contents of an empty company: enough for the first sale right after the copy.
-- Keys are fixed so that the settings row can point at them. The sequences continue
-- after the last key used here.

INSERT INTO DEPO (ID, DEPO_KODU, DEPO_ADI) VALUES (1, '01', 'MERKEZ DEPO');
SET GENERATOR GEN_DEPO_ID TO 1;

-- Cash and card payments both start in the one box. A POS box is added by the user.
INSERT INTO KASA (ID, KASA) VALUES (1, 'MERKEZ KASA');
SET GENERATOR GEN_KASA_ID TO 1;

-- walk-in customer of the quick sale
INSERT INTO CARI (ID, KODU, UNVANI) VALUES (1, 'PERAKENDE', 'PERAKENDE MÜŞTERİ');
SET GENERATOR GEN_CARI_ID TO 1;

-- KG for goods sold through scale barcodes
INSERT INTO BIRIM (ID, BIRIM) VALUES (1, 'ADET');
INSERT INTO BIRIM (ID, BIRIM) VALUES (2, 'KG');
INSERT INTO BIRIM (ID, BIRIM) VALUES (3, 'LT');
INSERT INTO BIRIM (ID, BIRIM) VALUES (4, 'METRE');
INSERT INTO BIRIM (ID, BIRIM) VALUES (5, 'PAKET');
INSERT INTO BIRIM (ID, BIRIM) VALUES (6, 'KOLİ');
SET GENERATOR GEN_BIRIM_ID TO 6;

-- The rate window edits this one row in place. A rate of 0 hides its foreign-currency total.
INSERT INTO KUR (ID, USD, EURO) VALUES (1, 0, 0);
SET GENERATOR GEN_KUR_ID TO 1;

-- Counters stay NULL so the first number of each kind is 000001. Prices are taken as
-- VAT-included at the counter. Withholding 0/10 means none.
INSERT INTO TANIMLAR (
  ID, PARA_ONDALIK, MIKTAR_ONDALIK, DEPO_ID,
  VARSAYILAN_KDV, VARSAYILAN_KDV_DURUM, TEVKIFAT_PAY, TEVKIFAT_PAYDA,
  FATURA_NO, IRSALIYE_NO, SIPARIS_NO, HIZLI_SATIS_NO,
  HIZLI_SATIS_DEPO, HIZLI_SATIS_CARI, NAKIT_KASA, KREDI_KARTI_KASA,
  OZEL_FIYAT_1, OZEL_FIYAT_2, OZEL_FIYAT_3, ACILIS_HIZLISATIS)
VALUES (
  1, 2, 2, 1,
  20, 2, 0, 10,
  NULL, NULL, NULL, NULL,
  1, 1, 1, 1,
  NULL, NULL, NULL, 'False');
SET GENERATOR GEN_TANIMLAR_ID TO 1;
