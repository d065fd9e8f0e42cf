-- Each voucher line carries its voucher's date and its direction as a sign (1 In, -1 Out, 0
-- neither), so that the stock figures of any period read one index in product and date order,
-- instead of looking up each line's voucher and comparing each line's direction as text.
-- Triggers keep both so whoever writes: a line takes its voucher's date and its sign when it
-- is written, moved to another voucher or turned, a voucher's lines take its date when it is
-- written or changed, and the lines of a voucher that no longer exists have no date, so that
-- they count in no period. A save touches only its own voucher's rows, so saves on several
-- workstations wait for none of one another's locks.
-- Dating every line of a large clinic takes longer than the command time-out of the screens;
-- the upgrade runs once, so its statements wait as long as they need.
SET LOCAL statement_timeout = 0;
ALTER TABLE VoucherDetails ADD COLUMN StockDate date;
ALTER TABLE VoucherDetails ADD COLUMN StockDirection smallint;
UPDATE VoucherDetails d SET StockDate = (SELECT v.VoucherDate FROM Voucher v WHERE v.VoucherID = d.VoucherID), StockDirection = CASE WHEN d.InOrOut = 'In' THEN 1 WHEN d.InOrOut = 'Out' THEN -1 ELSE 0 END;
DROP INDEX ix_VoucherDetails_Stock;
CREATE INDEX ix_VoucherDetails_StockDate ON VoucherDetails (ProductID, StockDate, StockDirection, Quantity) WHERE ProductID IS NOT NULL;
CREATE FUNCTION date_voucher_line() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.StockDate := (SELECT VoucherDate FROM Voucher WHERE VoucherID = NEW.VoucherID);
  NEW.StockDirection := CASE WHEN NEW.InOrOut = 'In' THEN 1 WHEN NEW.InOrOut = 'Out' THEN -1 ELSE 0 END;
  RETURN NEW;
END
$$;
CREATE TRIGGER tr_VoucherDetails_Dated BEFORE INSERT OR UPDATE OF VoucherID, InOrOut ON VoucherDetails
  FOR EACH ROW EXECUTE FUNCTION date_voucher_line();
CREATE FUNCTION date_voucher_lines() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND OLD.VoucherID <> NEW.VoucherID) THEN
    UPDATE VoucherDetails SET StockDate = NULL WHERE VoucherID = OLD.VoucherID AND StockDate IS NOT NULL;
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    UPDATE VoucherDetails SET StockDate = NEW.VoucherDate WHERE VoucherID = NEW.VoucherID AND StockDate IS DISTINCT FROM NEW.VoucherDate;
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER tr_Voucher_LinesDated AFTER INSERT OR DELETE ON Voucher
  FOR EACH ROW EXECUTE FUNCTION date_voucher_lines();
CREATE TRIGGER tr_Voucher_LinesRedated AFTER UPDATE OF VoucherDate, VoucherID ON Voucher
  FOR EACH ROW WHEN (OLD.VoucherDate IS DISTINCT FROM NEW.VoucherDate OR OLD.VoucherID <> NEW.VoucherID)
  EXECUTE FUNCTION date_voucher_lines();
