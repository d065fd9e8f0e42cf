-- Each voucher line carries its voucher's date and its direction as a sign (1 In, -1 Out, 0
-- neither), so that the stock figures of any period read one index in product and date order,
-- instead of looking up each line's voucher and comparing each line's direction as text.
-- Triggers keep both so whoever writes: a line takes its voucher's date and its sign when it
-- is written, moved to another voucher or turned, a voucher's lines take its date when it is
-- written or changed, and the lines of a voucher that no longer exists have no date, so that
-- they count in no period.
ALTER TABLE VoucherDetails ADD COLUMN StockDate DATE;
ALTER TABLE VoucherDetails ADD COLUMN StockDirection INTEGER;
UPDATE VoucherDetails SET StockDate = (SELECT v.VoucherDate FROM Voucher v WHERE v.VoucherID = VoucherDetails.VoucherID), StockDirection = CASE WHEN InOrOut = 'In' THEN 1 WHEN InOrOut = 'Out' THEN -1 ELSE 0 END;
DROP INDEX ix_VoucherDetails_Stock;
CREATE INDEX ix_VoucherDetails_StockDate ON VoucherDetails (ProductID, StockDate, StockDirection, Quantity) WHERE ProductID IS NOT NULL;
CREATE TRIGGER tr_VoucherDetails_Dated AFTER INSERT ON VoucherDetails BEGIN UPDATE VoucherDetails SET StockDate = (SELECT VoucherDate FROM Voucher WHERE VoucherID = NEW.VoucherID), StockDirection = CASE WHEN InOrOut = 'In' THEN 1 WHEN InOrOut = 'Out' THEN -1 ELSE 0 END WHERE VoucherDetailID = NEW.VoucherDetailID; END;
CREATE TRIGGER tr_VoucherDetails_Moved AFTER UPDATE OF VoucherID, InOrOut ON VoucherDetails BEGIN UPDATE VoucherDetails SET StockDate = (SELECT VoucherDate FROM Voucher WHERE VoucherID = NEW.VoucherID), StockDirection = CASE WHEN InOrOut = 'In' THEN 1 WHEN InOrOut = 'Out' THEN -1 ELSE 0 END WHERE VoucherDetailID = NEW.VoucherDetailID; END;
CREATE TRIGGER tr_Voucher_LinesDated AFTER INSERT ON Voucher BEGIN UPDATE VoucherDetails SET StockDate = NEW.VoucherDate WHERE VoucherID = NEW.VoucherID; END;
CREATE TRIGGER tr_Voucher_LinesRedated AFTER UPDATE OF VoucherDate, VoucherID ON Voucher WHEN OLD.VoucherDate IS NOT NEW.VoucherDate OR OLD.VoucherID <> NEW.VoucherID BEGIN UPDATE VoucherDetails SET StockDate = NULL WHERE VoucherID = OLD.VoucherID AND OLD.VoucherID <> NEW.VoucherID; UPDATE VoucherDetails SET StockDate = NEW.VoucherDate WHERE VoucherID = NEW.VoucherID; END;
CREATE TRIGGER tr_Voucher_LinesUndated AFTER DELETE ON Voucher BEGIN UPDATE VoucherDetails SET StockDate = NULL WHERE VoucherID = OLD.VoucherID; END;
