#!/usr/bin/env python3
"""Writes the triggers of the change log and of the closed period into an upgrade step.

The column lists of every logged table live here, once. The full column set of a table is
read from the schema files (version 0 and the steps before the log), so a deleted row keeps
every column it had. Run it again and commit the result when a list changes; the output is
a new upgrade step, never an edit of one a database may already have run:

    scripts/gen_islem_gecmisi.py > src/store/schema/upgrade_company_006_islem_gecmisi_tetik.sql
"""
import pathlib
import re
import sys

SCHEMA = pathlib.Path(__file__).resolve().parent.parent / "src" / "store" / "schema"
# the schema as it stands when the log's triggers are created
SOURCES = ["company_10_tables.sql", "upgrade_company_001_efatura.sql", "upgrade_company_005_islem_gecmisi.sql"]

# table: (document table, its key in this table, number, date of the closed period, columns
# whose old and new values are kept, what an update compares, columns the closed period lets
# change because other documents or printing move them)
#  - number: an SQL expression over the row alias ':R'
#  - date: 'own' (the row's TARIH), ('HEADER', 'FK') (the header's TARIH) or None (no lock)
#  - compare: 'all' logs every update that changes anything; 'tracked' only changes of the
#    kept columns (product cards: the prices)
DOC_NO = ":R.EVRAK_NO"
TABLES = {
    "FATURA": dict(
        doc="FATURA", key="ID", no="COALESCE(:R.EVRAK_NO, :R.FIS_NO)", date="own", compare="all",
        tracked=["TIPI", "GIRIS_CIKIS", "CARI_ID", "TARIH", "SAAT", "EVRAK_NO", "FIS_NO", "VADE_TARIHI",
                 "ALT_ISK_ORAN", "ALT_ISK_TUTAR", "YUVARLA", "TOPLAM", "ISKONTO_TOPLAM", "MATRAH", "KDV_TOPLAM",
                 "TEVKIFAT", "GENEL_TOPLAM", "KASA_ID", "KAPALI_FATURA", "STOK_ISLE", "CARI_ISLE", "EFATURA_NO"],
        free=["YAZDIRILDI", "ISLEM"]),
    "FATURA_SATIR": dict(
        doc="FATURA", key="FATURA_ID", no=DOC_NO, date=("FATURA", "FATURA_ID"), compare="all",
        tracked=["FATURA_ID", "TARIH", "CARI_ID", "EVRAK_NO", "STOK_ID", "DEPO_ID", "MIKTAR", "FIYAT",
                 "KDV_DURUM", "KDV_ORANI", "ISKONTO_ORANI", "ALT_ISK_TUTAR", "MATRAH", "KDV_TUTARI",
                 "KDVLI_MATRAH", "SATIR_TUTAR", "STOK_ISLE", "IRSALIYE_SATIR_ID", "SIPARIS_SATIR_ID"],
        free=[]),
    "KAPALI_FATURA": dict(
        doc="FATURA", key="FATURA_ID", no=":R.FIS_NO", date=("FATURA", "FATURA_ID"), compare="all",
        tracked=["FATURA_ID", "TIPI", "CARI_ID", "KASA_ID", "FIS_NO", "TARIH", "SAAT", "GIRIS_CIKIS", "TUTAR"],
        free=[]),
    "IRSALIYE": dict(
        doc="IRSALIYE", key="ID", no=DOC_NO, date="own", compare="all",
        tracked=["TIPI", "GIRIS_CIKIS", "CARI_ID", "TARIH", "SAAT", "EVRAK_NO", "STOK_ISLE", "FATURA_IRSALIYE",
                 "FATURA_ID"],
        free=["YAZDIRILDI", "FATURA_IRSALIYE", "FATURA_ID"]),
    "IRSALIYE_SATIR": dict(
        doc="IRSALIYE", key="IRSALIYE_ID", no=DOC_NO, date=("IRSALIYE", "IRSALIYE_ID"), compare="all",
        tracked=["IRSALIYE_ID", "STOK_ID", "MIKTAR", "TARIH", "EVRAK_NO", "CARI_ID", "DEPO_ID", "STOK_ISLE",
                 "SIPARIS_SATIR_ID"],
        free=[]),
    "SIPARIS": dict(
        doc="SIPARIS", key="ID", no=DOC_NO, date="own", compare="all",
        tracked=["TIPI", "GIRIS_CIKIS", "CARI_ID", "TARIH", "SAAT", "EVRAK_NO", "VADE_TARIHI", "ALT_ISK_ORAN",
                 "ALT_ISK_TUTAR", "YUVARLA", "TOPLAM", "ISKONTO_TOPLAM", "MATRAH", "KDV_TOPLAM", "GENEL_TOPLAM",
                 "STATU", "STATU_SATIR", "KAPANDI"],
        free=["YAZDIRILDI", "ISLEM", "STATU", "STATU_SATIR"]),
    "SIPARIS_SATIR": dict(
        doc="SIPARIS", key="SIPARIS_ID", no=DOC_NO, date=("SIPARIS", "SIPARIS_ID"), compare="all",
        tracked=["SIPARIS_ID", "TARIH", "STOK_ID", "MIKTAR", "FIYAT", "ISKONTO_ORANI", "KDV_DURUM", "KDV_ORANI",
                 "MATRAH", "KDV_TUTARI", "KDVLI_MATRAH", "SATIR_TUTAR", "CARI_ID", "DEPO_ID", "EVRAK_NO",
                 "TESLIM_MIKTARI", "BEKLEYEN_MIKTAR", "STATU", "STATU_SIPARIS"],
        # deliveries of later documents and the order's closing move these
        free=["TESLIM_MIKTARI", "BEKLEYEN_MIKTAR", "STATU", "STATU_SIPARIS"]),
    "STOK_FIS": dict(
        doc="STOK_FIS", key="ID", no=DOC_NO, date="own", compare="all",
        tracked=["TIPI", "GIRIS_CIKIS", "CARI_ID", "TARIH", "SAAT", "EVRAK_NO", "DEPO_ID", "TRANSFER_DEPO_ID",
                 "FIS_TIPI_ID"],
        free=[]),
    "STOK_FIS_SATIR": dict(
        doc="STOK_FIS", key="FIS_ID", no=DOC_NO, date=("STOK_FIS", "FIS_ID"), compare="all",
        tracked=["FIS_ID", "STOK_ID", "MIKTAR", "FIYAT", "TUTAR", "GIRIS_CIKIS", "TARIH", "EVRAK_NO", "CARI_ID",
                 "DEPO_ID", "TIPI", "TRANSFER_DEPO_ID"],
        free=[]),
    "CARI_FIS": dict(
        doc="CARI_FIS", key="ID", no=DOC_NO, date="own", compare="all",
        tracked=["TIPI", "CARI_ID", "VIRMAN_CARI_ID", "TARIH", "SAAT", "EVRAK_NO", "TUTAR", "BORC_ALACAK",
                 "VADE_TARIHI"],
        free=[]),
    "KASA_FIS": dict(
        doc="KASA_FIS", key="ID", no=DOC_NO, date="own", compare="all",
        tracked=["TIPI", "KASA_ID", "VIRMAN_KASA_ID", "TARIH", "SAAT", "EVRAK_NO", "GIRIS_CIKIS", "TUTAR",
                 "CARI_ID", "ISLEM_TURU", "VADE_TARIHI", "FATURA_ID"],
        free=[]),
    "STOK": dict(
        doc="STOK", key="ID", no=":R.STOK_KODU", date=None, compare="tracked",
        tracked=["STOK_KODU", "BARKOD", "STOK_ADI", "KDV", "ALIS_FIYAT", "SATIS_FIYAT", "HIZLI_SATIS_FIYAT",
                 "FIYAT_1", "FIYAT_2", "FIYAT_3", "ALIS_KDV_DURUM", "SATIS_KDV_DURUM", "HIZLI_SATIS_KDV_DURUM",
                 "FIYAT_1_KDV_DURUM", "FIYAT_2_KDV_DURUM", "FIYAT_3_KDV_DURUM"],
        free=[]),
    "CARI": dict(
        doc="CARI", key="ID", no=":R.KODU", date=None, compare="all",
        tracked=["KODU", "UNVANI", "CARI_GRUP_ID", "VERGI_DAIRESI", "VERGI_NO", "RISK_LIMITI", "KREDI_LIMITI",
                 "INDIRIM_MIKTAR", "INDIRIM_ORAN", "VADE"],
        free=[]),
}

# Turkish names for the closed period's message
NAMES = {
    "FATURA": "Fatura", "FATURA_SATIR": "Fatura satırı", "KAPALI_FATURA": "Ödeme satırı",
    "IRSALIYE": "İrsaliye", "IRSALIYE_SATIR": "İrsaliye satırı", "SIPARIS": "Sipariş",
    "SIPARIS_SATIR": "Sipariş satırı", "STOK_FIS": "Stok fişi", "STOK_FIS_SATIR": "Stok fişi satırı",
    "CARI_FIS": "Cari fiş", "KASA_FIS": "Kasa fişi",
}

TEXT = {"DM_KOD", "DM_TELEFON", "DM_AD", "DM_METIN", "DM_YOL", "DM_BAYRAK"}


def read_columns():
    cols = {}
    for name in SOURCES:
        sql = (SCHEMA / name).read_text(encoding="utf-8")
        sql = re.sub(r"--[^\n]*", "", sql)
        for m in re.finditer(r"CREATE TABLE (\w+) \((.*?)\n\);", sql, re.S):
            table = m.group(1)
            cols[table] = []
            for line in m.group(2).splitlines():
                c = re.match(r'\s*("?\w+"?)\s+(\w+)', line)
                if c and c.group(1) != "CONSTRAINT":
                    cols[table].append((c.group(1).strip('"'), c.group(2)))
        for m in re.finditer(r"ALTER TABLE (\w+)\s+(ADD .*?);", sql, re.S):
            for c in re.finditer(r"ADD\s+(\w+)\s+(\w+)", m.group(2)):
                cols.setdefault(m.group(1), []).append((c.group(1), c.group(2)))
    return cols


def ident(c):
    return '"MINIMUM"' if c == "MINIMUM" else c


def value(row, col, typ):
    ref = f"{row}.{ident(col)}"
    if typ in TEXT or typ == "VARCHAR":
        return f"COALESCE({ref}, '')"
    if typ == "DM_NOT":
        return f"COALESCE(CAST(SUBSTRING({ref} FROM 1 FOR 1000) AS VARCHAR(1000) CHARACTER SET WIN1254), '')"
    return f"COALESCE(CAST({ref} AS VARCHAR(40)), '')"


def listing(row, cols, types):
    parts = [f"'{c}=' || {value(row, c, types[c])}" for c in cols]
    return " || LF\n      || ".join(parts)


def comparable(cols):
    return [c for c, t in cols if t != "DM_RESIM"]


def log_trigger(table, cfg, allcols):
    types = dict(allcols)
    tracked = cfg["tracked"]
    for c in tracked:
        assert c in types, (table, c)
    full = [c for c in comparable(allcols)]
    compared = full if cfg["compare"] == "all" else tracked
    key_new, key_old = f"NEW.{cfg['key']}", f"OLD.{cfg['key']}"
    no_new, no_old = cfg["no"].replace(":R", "NEW"), cfg["no"].replace(":R", "OLD")
    out = [f"CREATE TRIGGER {table}_GECMIS FOR {table} ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100 AS",
           "DECLARE LF CHAR(1);",
           "DECLARE D VARCHAR(2000) CHARACTER SET WIN1254 = '';",
           "DECLARE E VARCHAR(12000) CHARACTER SET WIN1254 = '';",
           "DECLARE Y VARCHAR(12000) CHARACTER SET WIN1254 = '';",
           "BEGIN",
           "  LF = ASCII_CHAR(10);",
           "  IF (INSERTING) THEN",
           f"    Y = {listing('NEW', tracked, types)};",
           "  ELSE IF (DELETING) THEN",
           f"    E = {listing('OLD', full, types)};",
           "  ELSE BEGIN"]
    for c in compared:
        out.append(f"    IF (NEW.{ident(c)} IS DISTINCT FROM OLD.{ident(c)}) THEN D = D || '{c} ';")
    out.append("    IF (D = '') THEN EXIT;")
    for c in tracked:
        out.append(f"    IF (NEW.{ident(c)} IS DISTINCT FROM OLD.{ident(c)}) THEN BEGIN")
        out.append(f"      E = E || '{c}=' || {value('OLD', c, types[c])} || LF;")
        out.append(f"      Y = Y || '{c}=' || {value('NEW', c, types[c])} || LF;")
        out.append("    END")
    out += ["  END",
            f"  EXECUTE PROCEDURE GECMIS_YAZ('{table}', IIF(DELETING, OLD.ID, NEW.ID), '{cfg['doc']}',",
            f"    IIF(DELETING, {key_old}, {key_new}), IIF(DELETING, {no_old}, {no_new}),",
            "    IIF(INSERTING, 'E', IIF(UPDATING, 'D', 'S')), TRIM(D), E, Y);",
            "END^", ""]
    return "\n".join(out)


def lock_trigger(table, cfg, allcols):
    date = cfg["date"]
    if date is None:
        return ""
    free = set(cfg["free"])
    changes = [c for c in comparable(allcols) if c not in free]
    name = NAMES[table]
    out = [f"CREATE TRIGGER {table}_DONEM FOR {table} ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 20 AS",
           "DECLARE K DATE;",
           "DECLARE T_ESKI DATE;",
           "DECLARE T_YENI DATE;",
           "BEGIN",
           "  SELECT MAX(DONEM_KILIDI) FROM TANIMLAR INTO :K;",
           "  IF (K IS NULL) THEN EXIT;"]
    cond = "\n       OR ".join(f"NEW.{ident(c)} IS DISTINCT FROM OLD.{ident(c)}" for c in changes)
    out.append(f"  IF (UPDATING AND NOT (\n          {cond})) THEN EXIT;")
    if date == "own":
        out.append("  T_ESKI = IIF(INSERTING, NULL, OLD.TARIH);")
        out.append("  T_YENI = IIF(DELETING, NULL, NEW.TARIH);")
    else:
        head, fk = date
        out.append(f"  IF (NOT INSERTING) THEN SELECT TARIH FROM {head} WHERE ID = OLD.{fk} INTO :T_ESKI;")
        out.append("  IF (NOT DELETING) THEN")
        out.append(f"    IF (NOT UPDATING OR NEW.{fk} IS DISTINCT FROM OLD.{fk}) THEN")
        out.append(f"      SELECT TARIH FROM {head} WHERE ID = NEW.{fk} INTO :T_YENI;")
        out.append("    ELSE T_YENI = T_ESKI;")
    out.append("  IF (T_ESKI <= K) THEN")
    out.append(f"    EXCEPTION KAYIT_HATASI DONEM_MESAJI('{name}', T_ESKI, K);")
    out.append("  IF (T_YENI <= K) THEN")
    out.append(f"    EXCEPTION KAYIT_HATASI DONEM_MESAJI('{name}', T_YENI, K);")
    out += ["END^", ""]
    return "\n".join(out)


HEAD = """\
-- Generated by scripts/gen_islem_gecmisi.py (the column lists are there); edit the script,
-- not this file.
--
-- Change log: every insert, update and delete of the documents, their lines and payment rows,
-- product prices and account cards writes a row of ISLEM_GECMISI, whatever program or path
-- wrote it. The program user comes from the connection's context (set at login), the till
-- from its MON$ATTACHMENTS row (a local connection names its own process instead).
-- Closed period: no document dated on or before TANIMLAR.DONEM_KILIDI is written, changed or
-- deleted.

SET TERM ^ ;

CREATE PROCEDURE GECMIS_YAZ (
  P_TABLO VARCHAR(31) CHARACTER SET WIN1254,
  P_KAYIT_ID INTEGER,
  P_BELGE_TABLO VARCHAR(31) CHARACTER SET WIN1254,
  P_BELGE_ID INTEGER,
  P_EVRAK_NO DM_KOD,
  P_ISLEM CHAR(1) CHARACTER SET WIN1254,
  P_DEGISEN VARCHAR(2000) CHARACTER SET WIN1254,
  P_ESKI VARCHAR(12000) CHARACTER SET WIN1254,
  P_YENI VARCHAR(12000) CHARACTER SET WIN1254)
AS
DECLARE ISTEMCI VARCHAR(255) CHARACTER SET WIN1254;
DECLARE SUREC VARCHAR(255) CHARACTER SET WIN1254;
BEGIN
  -- the monitoring snapshot costs: read once per connection
  ISTEMCI = RDB$GET_CONTEXT('USER_SESSION', 'ROZUZA_ISTEMCI');
  SUREC = RDB$GET_CONTEXT('USER_SESSION', 'ROZUZA_SUREC');
  IF (ISTEMCI IS NULL) THEN BEGIN
    SELECT MON$REMOTE_ADDRESS,
           IIF(MON$REMOTE_PROCESS IS NULL, NULL, MON$REMOTE_PROCESS || ' (' || COALESCE(MON$REMOTE_PID, '') || ')')
      FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION INTO :ISTEMCI, :SUREC;
    ISTEMCI = COALESCE(ISTEMCI, 'yerel');
    SUREC = COALESCE(SUREC, RDB$GET_CONTEXT('USER_SESSION', 'ROZUZA_YEREL_SUREC'), '(bilinmiyor)');
    RDB$SET_CONTEXT('USER_SESSION', 'ROZUZA_ISTEMCI', ISTEMCI);
    RDB$SET_CONTEXT('USER_SESSION', 'ROZUZA_SUREC', SUREC);
  END
  INSERT INTO ISLEM_GECMISI (ID, ZAMAN, KULLANICI, ISTEMCI, SUREC, TABLO, KAYIT_ID, BELGE_TABLO, BELGE_ID,
                             EVRAK_NO, ISLEM, DEGISEN, ESKI, YENI)
  VALUES (NEXT VALUE FOR GEN_ISLEM_GECMISI_ID, CURRENT_TIMESTAMP,
          COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'ROZUZA_KULLANICI'), '(oturum açılmamış)'),
          :ISTEMCI, :SUREC, :P_TABLO, :P_KAYIT_ID, :P_BELGE_TABLO, :P_BELGE_ID, :P_EVRAK_NO, :P_ISLEM,
          NULLIF(:P_DEGISEN, ''), NULLIF(:P_ESKI, ''), NULLIF(:P_YENI, ''));
END^

CREATE FUNCTION DONEM_MESAJI (P_NE VARCHAR(60) CHARACTER SET WIN1254, P_TARIH DATE, P_KILIT DATE)
RETURNS VARCHAR(400) CHARACTER SET WIN1254 AS
BEGIN
  RETURN 'Dönem kilitli: ' || LPAD(EXTRACT(DAY FROM P_KILIT), 2, '0') || '.'
    || LPAD(EXTRACT(MONTH FROM P_KILIT), 2, '0') || '.' || EXTRACT(YEAR FROM P_KILIT)
    || ' ve öncesi tarihli belgeler eklenemez, değiştirilemez, silinemez. ('
    || P_NE || ', ' || LPAD(EXTRACT(DAY FROM P_TARIH), 2, '0') || '.'
    || LPAD(EXTRACT(MONTH FROM P_TARIH), 2, '0') || '.' || EXTRACT(YEAR FROM P_TARIH) || ')';
END^

-- The log is only appended to: the program's one database user can neither change nor remove it.
CREATE TRIGGER ISLEM_GECMISI_BUD FOR ISLEM_GECMISI ACTIVE BEFORE UPDATE OR DELETE POSITION 0 AS
BEGIN
  EXCEPTION KAYIT_HATASI 'İşlem geçmişi yalnızca eklenebilir: kayıtları değiştirilemez, silinemez.';
END^

-- Moving the closed period (above all back, which opens old documents again) is logged.
CREATE TRIGGER TANIMLAR_GECMIS FOR TANIMLAR ACTIVE AFTER UPDATE POSITION 100 AS
BEGIN
  IF (NEW.DONEM_KILIDI IS DISTINCT FROM OLD.DONEM_KILIDI) THEN
    EXECUTE PROCEDURE GECMIS_YAZ('TANIMLAR', NEW.ID, 'TANIMLAR', NEW.ID, NULL, 'D', 'DONEM_KILIDI',
      'DONEM_KILIDI=' || COALESCE(CAST(OLD.DONEM_KILIDI AS VARCHAR(40)), ''),
      'DONEM_KILIDI=' || COALESCE(CAST(NEW.DONEM_KILIDI AS VARCHAR(40)), ''));
END^

"""


def main():
    cols = read_columns()
    out = [HEAD]
    for table, cfg in TABLES.items():
        out.append(log_trigger(table, cfg, cols[table]))
    for table, cfg in TABLES.items():
        t = lock_trigger(table, cfg, cols[table])
        if t:
            out.append(t)
    out.append("SET TERM ; ^\n")
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
