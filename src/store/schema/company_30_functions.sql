-- Company database rules: the refusal exception, small helpers and the arithmetic of
-- one trade-document line. Everything that computes an amount or writes a movement row
-- lives in the company_3x files; the windows only write documents.

-- One exception for every refused write; the text names what is wrong.
CREATE EXCEPTION KAYIT_HATASI 'Geçersiz kayıt';

SET TERM ^ ;

/* ------------------------------------------------------------- helpers */

-- "True"/"False" flags as typed (any case); an empty flag means the column's default.
CREATE FUNCTION BAYRAK (DEGER VARCHAR(5), VARSAYILAN BOOLEAN) RETURNS BOOLEAN AS
BEGIN
  IF (DEGER IS NULL OR TRIM(DEGER) = '') THEN RETURN VARSAYILAN;
  RETURN UPPER(TRIM(DEGER)) IN ('TRUE', '1');
END^

-- Direction of goods (1 in, 2 out): the written one, else the one the kind implies.
-- NULL when neither tells (such a document moves nothing).
CREATE FUNCTION HAREKET_YONU (TIPI INTEGER, GIRIS_CIKIS INTEGER) RETURNS SMALLINT AS
BEGIN
  IF (GIRIS_CIKIS IN (1, 2)) THEN RETURN GIRIS_CIKIS;
  IF (TIPI IN (1, 4, 7, 8, 9, 50, 53, 55, 70, 73, 75, 81, 101)) THEN RETURN 1;
  IF (TIPI IN (2, 3, 5, 6, 51, 52, 54, 71, 72, 74, 80, 100)) THEN RETURN 2;
  RETURN NULL;
END^

/* A scaled product in Firebird 3 is an INT64 with the sum of both scales, so a long chain of
   factors overflows. Single products and quotients are taken exactly (a quotient is cut,
   not rounded, at its scale, which can never move it across a half-kuruş step); chains of
   several rates go through a double and are pinned to six decimals before the kuruş
   rounding, so values that are exact to six decimals round exactly. */

-- Half away from zero to the kuruş, for a value computed in double precision.
CREATE FUNCTION KURUS (X DOUBLE PRECISION) RETURNS NUMERIC(18,2) AS
BEGIN
  RETURN ROUND(CAST(X AS NUMERIC(18,6)), 2);
END^

-- round(quantity × price)
CREATE FUNCTION CARPIM_TUTAR (A DM_MIKTAR, B DM_FIYAT) RETURNS NUMERIC(18,2) AS
BEGIN
  A = COALESCE(A, 0);
  B = COALESCE(B, 0);
  IF (ABS(CAST(A AS DOUBLE PRECISION) * B) < 9.0e8) THEN RETURN ROUND(A * B, 2);
  RETURN KURUS(CAST(A AS DOUBLE PRECISION) * B);
END^

-- round(amount × rate / 100)
CREATE FUNCTION ORAN_TUTAR (T DM_TUTAR, R DM_ORAN) RETURNS NUMERIC(18,2) AS
BEGIN
  T = COALESCE(T, 0);
  R = COALESCE(R, 0);
  IF (ABS(CAST(T AS DOUBLE PRECISION) * R) < 9.0e10) THEN RETURN ROUND(T * R / 100, 2);
  RETURN KURUS(CAST(T AS DOUBLE PRECISION) * R / 100);
END^

-- The VAT-exclusive part of a VAT-inclusive amount: round(amount / (1 + rate/100)).
CREATE FUNCTION KDV_HARIC (T DM_TUTAR, R DM_ORAN) RETURNS NUMERIC(18,2) AS
BEGIN
  T = COALESCE(T, 0);
  R = COALESCE(R, 0);
  IF (100 + R = 0) THEN RETURN T;
  RETURN ROUND(T * 100 / (100 + R), 2);
END^

-- Guards against trigger recursion. While the rules rewrite the lines of a document or
-- re-read its totals they mark the document in the transaction's context; the line and
-- header triggers of a marked document then leave the totals to the code that set the mark.
CREATE FUNCTION KURAL_KILITLI (BELGE VARCHAR(20), ID INTEGER) RETURNS BOOLEAN AS
BEGIN
  RETURN RDB$GET_CONTEXT('USER_TRANSACTION', 'ROZUZA_' || BELGE) IS NOT DISTINCT FROM CAST(ID AS VARCHAR(12));
END^

/* --------------------------------------------------- one document line

   MIKTAR, FIYAT, KDV_DURUM (2 = price includes VAT), KDV_ORANI, ISKONTO_ORANI and the
   document discount as it falls on the line: either a rate (ALT_ISK) or, when the document
   discount is an amount spread over the lines, this line's share (ALT_PAY, not NULL).
   Outputs are the line columns the database keeps. */
CREATE PROCEDURE SATIR_HESAPLA (
  MIKTAR DM_MIKTAR, FIYAT DM_FIYAT, KDV_DURUM INTEGER, KDV_ORANI DM_ORAN,
  ISKONTO_ORANI DM_ORAN, ALT_ISK DM_ORAN, ALT_PAY DM_TUTAR)
RETURNS (
  TUTAR DM_TUTAR, ISK_TUTAR DM_TUTAR, ALT_ISK_ORAN DM_ORAN, ALT_ISK_TUTAR DM_TUTAR,
  INDIRIM_TUTARI DM_TUTAR, MATRAH DM_TUTAR, KDV_TUTARI DM_TUTAR, KDVLI_MATRAH DM_TUTAR,
  SATIR_FIYAT DM_FIYAT, SATIR_TUTAR DM_TUTAR, NET_FIYAT DM_FIYAT)
AS
DECLARE M DM_MIKTAR;
DECLARE F DM_FIYAT;
DECLARE R DM_ORAN;
DECLARE I DM_ORAN;
DECLARE A DM_ORAN;
DECLARE K1 DM_TUTAR;  -- VAT-inclusive amount after the line discount
DECLARE B1 DM_TUTAR;  -- VAT-exclusive amount after the line discount
BEGIN
  M = COALESCE(MIKTAR, 0);
  F = COALESCE(FIYAT, 0);
  R = COALESCE(KDV_ORANI, 0);
  I = COALESCE(ISKONTO_ORANI, 0);
  A = COALESCE(ALT_ISK, 0);
  TUTAR = CARPIM_TUTAR(M, F);

  IF (KDV_DURUM = 2) THEN
  BEGIN
    -- What the customer pays is fixed first; base and VAT are split out of it.
    IF (100 + R = 0) THEN SATIR_FIYAT = F;
    ELSE SATIR_FIYAT = CAST(CAST(F AS DOUBLE PRECISION) * 100 / (100 + R) AS NUMERIC(18,6));
    -- from the rounded gross, so an undiscounted line shows no kuruş of phantom discount
    SATIR_TUTAR = KDV_HARIC(TUTAR, R);
    IF (I = 0) THEN
    BEGIN
      K1 = TUTAR;
      B1 = SATIR_TUTAR;
    END
    ELSE
    BEGIN
      K1 = KURUS(CAST(M AS DOUBLE PRECISION) * F * (100 - I) / 100);
      B1 = KDV_HARIC(K1, R);
    END
    IF (ALT_PAY IS NULL) THEN
    BEGIN
      ALT_ISK_ORAN = A;
      IF (A = 0) THEN
      BEGIN
        KDVLI_MATRAH = K1;
        MATRAH = B1;
      END
      ELSE
      BEGIN
        KDVLI_MATRAH = KURUS(CAST(M AS DOUBLE PRECISION) * F * (100 - I) * (100 - A) / 10000);
        MATRAH = KDV_HARIC(KDVLI_MATRAH, R);
      END
      KDV_TUTARI = KDVLI_MATRAH - MATRAH;
    END
    ELSE
    BEGIN
      -- a share of a discount amount is VAT-exclusive; the base is fixed first here
      MATRAH = B1 - ALT_PAY;
      KDV_TUTARI = ORAN_TUTAR(MATRAH, R);
      KDVLI_MATRAH = MATRAH + KDV_TUTARI;
      ALT_ISK_ORAN = 0;
      IF (B1 <> 0) THEN ALT_ISK_ORAN = ALT_PAY * 100 / B1;
    END
    ISK_TUTAR = SATIR_TUTAR - B1;
    ALT_ISK_TUTAR = B1 - MATRAH;
  END
  ELSE
  BEGIN
    -- The base is fixed first and the VAT added to it.
    SATIR_FIYAT = F;
    SATIR_TUTAR = TUTAR;
    ISK_TUTAR = ORAN_TUTAR(SATIR_TUTAR, I);
    B1 = SATIR_TUTAR - ISK_TUTAR;
    IF (ALT_PAY IS NULL) THEN
    BEGIN
      ALT_ISK_ORAN = A;
      ALT_ISK_TUTAR = ORAN_TUTAR(B1, A);
    END
    ELSE
    BEGIN
      ALT_ISK_TUTAR = ALT_PAY;
      ALT_ISK_ORAN = 0;
      IF (B1 <> 0) THEN ALT_ISK_ORAN = ALT_PAY * 100 / B1;
    END
    MATRAH = B1 - ALT_ISK_TUTAR;
    KDV_TUTARI = ORAN_TUTAR(MATRAH, R);
    KDVLI_MATRAH = MATRAH + KDV_TUTARI;
  END

  INDIRIM_TUTARI = ISK_TUTAR + ALT_ISK_TUTAR;
  IF (M <> 0) THEN NET_FIYAT = CAST(CAST(MATRAH AS DOUBLE PRECISION) / M AS NUMERIC(18,6));
  ELSE NET_FIYAT = NULL;
END^

-- Product defaults of a trade-document line by the document's kind: purchase price for
-- purchases and placed orders, quick-sale price for quick sales, sales price otherwise.
CREATE PROCEDURE STOK_VARSAYILAN (STOK_ID INTEGER, TIPI INTEGER)
RETURNS (FIYAT DM_FIYAT, KDV_DURUM INTEGER, KDV_ORANI DM_ORAN)
AS
BEGIN
  FIYAT = NULL;
  KDV_DURUM = NULL;
  KDV_ORANI = NULL;
  IF (TIPI IS NULL OR STOK_ID IS NULL) THEN EXIT;
  SELECT KDV,
         CASE WHEN :TIPI IN (70, 71, 101) THEN ALIS_FIYAT
              WHEN :TIPI IN (80, 81) THEN HIZLI_SATIS_FIYAT
              WHEN :TIPI IN (72, 73, 74, 75, 100) THEN SATIS_FIYAT END,
         CASE WHEN :TIPI IN (70, 71, 101) THEN ALIS_KDV_DURUM
              WHEN :TIPI IN (80, 81) THEN HIZLI_SATIS_KDV_DURUM
              WHEN :TIPI IN (72, 73, 74, 75, 100) THEN SATIS_KDV_DURUM END
    FROM STOK WHERE ID = :STOK_ID
    INTO :KDV_ORANI, :FIYAT, :KDV_DURUM;
  IF (ROW_COUNT = 0 OR TIPI NOT IN (70, 71, 72, 73, 74, 75, 80, 81, 100, 101)) THEN
  BEGIN
    FIYAT = NULL;
    KDV_DURUM = NULL;
    KDV_ORANI = NULL;
    EXIT;
  END
  -- a product without a VAT state prices without VAT
  KDV_DURUM = COALESCE(KDV_DURUM, 1);
END^

SET TERM ; ^
