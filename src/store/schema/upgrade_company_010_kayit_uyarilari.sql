-- What saving a document does when it would take a warehouse below zero, push an account past
-- its risk limit, or repeat a supplier's invoice number: empty or 0 lets it through (as before),
-- 1 asks the user, 2 refuses. Checked in the saving transaction (store/saveguard).
ALTER TABLE TANIMLAR
  ADD UYARI_STOK     INTEGER,
  ADD UYARI_RISK     INTEGER,
  ADD UYARI_EVRAK_NO INTEGER;
