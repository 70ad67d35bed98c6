-- The program keeps the product codes, barcodes and names in memory for its searches. A
-- stamp drawn from one sequence at every change of what it searches tells each till which
-- rows to fetch again; deleted products leave their id and stamp behind.
CREATE SEQUENCE GEN_STOK_DAMGA;

ALTER TABLE STOK ADD DAMGA BIGINT;

CREATE INDEX IX_STOK_DAMGA ON STOK (DAMGA);

CREATE TABLE STOK_SILINEN (
  ID    INTEGER NOT NULL,
  DAMGA BIGINT NOT NULL,
  CONSTRAINT PK_STOK_SILINEN PRIMARY KEY (ID)
);

CREATE INDEX IX_STOK_SILINEN_DAMGA ON STOK_SILINEN (DAMGA);
