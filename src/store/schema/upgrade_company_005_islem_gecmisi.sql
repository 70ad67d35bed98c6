-- The change log the database writes itself (triggers of the next step) and the closed period.
-- Rows are only ever appended: the program's one database user may insert, never change or
-- remove them (refused by the next step's triggers).

CREATE SEQUENCE GEN_ISLEM_GECMISI_ID;

CREATE TABLE ISLEM_GECMISI (
  ID          BIGINT NOT NULL,
  ZAMAN       TIMESTAMP,                 -- server time
  KULLANICI   DM_AD,                     -- the program user of the connection
  ISTEMCI     VARCHAR(255) CHARACTER SET WIN1254 COLLATE PXW_TURK,  -- the till: client address
  SUREC       VARCHAR(255) CHARACTER SET WIN1254 COLLATE PXW_TURK,  -- and program (pid)
  TABLO       VARCHAR(31) CHARACTER SET WIN1254 COLLATE PXW_TURK,
  KAYIT_ID    INTEGER,
  -- the document (or card) the row belongs to: a line's header, so one index finds a
  -- document's whole history
  BELGE_TABLO VARCHAR(31) CHARACTER SET WIN1254 COLLATE PXW_TURK,
  BELGE_ID    INTEGER,
  EVRAK_NO    DM_KOD,
  ISLEM       CHAR(1) CHARACTER SET WIN1254,  -- E insert, D update, S delete
  DEGISEN     VARCHAR(2000) CHARACTER SET WIN1254 COLLATE PXW_TURK,   -- changed columns
  ESKI        VARCHAR(12000) CHARACTER SET WIN1254 COLLATE PXW_TURK,  -- COLUMN=value lines
  YENI        VARCHAR(12000) CHARACTER SET WIN1254 COLLATE PXW_TURK,
  CONSTRAINT PK_ISLEM_GECMISI PRIMARY KEY (ID)
);

CREATE INDEX IX_ISLEM_GECMISI_BELGE ON ISLEM_GECMISI (BELGE_TABLO, BELGE_ID);
CREATE INDEX IX_ISLEM_GECMISI_ZAMAN ON ISLEM_GECMISI (ZAMAN);
CREATE INDEX IX_ISLEM_GECMISI_EVRAK_NO ON ISLEM_GECMISI (EVRAK_NO);

-- Documents dated on or before this day can be neither written, changed nor deleted.
ALTER TABLE TANIMLAR ADD DONEM_KILIDI DATE;
