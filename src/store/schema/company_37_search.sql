-- Company database: search columns kept by the database, so that the lists' contains-searches
-- compare stored bytes instead of upper-casing every row at every search.

SET TERM ^ ;

CREATE TRIGGER STOK_ARA_BIU FOR STOK ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
  -- STOK_ADI is PXW_TURK, so UPPER folds i to İ and ı to I.
  NEW.STOK_ADI_ARA = UPPER(NEW.STOK_ADI);
END^

SET TERM ; ^
