-- UN/ECE codes of the template's units; units a company added itself keep theirs empty
-- until someone chooses one on the unit window.
UPDATE BIRIM SET UNECE_KODU = CASE BIRIM
    WHEN 'ADET' THEN 'C62'
    WHEN 'KG' THEN 'KGM'
    WHEN 'LT' THEN 'LTR'
    WHEN 'METRE' THEN 'MTR'
    WHEN 'PAKET' THEN 'PA'
    WHEN 'KOLİ' THEN 'CT'
  END
WHERE UNECE_KODU IS NULL AND BIRIM IN ('ADET', 'KG', 'LT', 'METRE', 'PAKET', 'KOLİ');
