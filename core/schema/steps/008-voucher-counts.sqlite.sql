-- The vouchers of each number prefix and voucher type counted per block of 2048 keys, kept by
-- the writer's own transaction: the record navigator reads the count of a prefix's vouchers (or
-- of the listed types'), and a voucher's position among them, from these few rows instead of
-- counting the vouchers themselves. The prefix is the numbering's own reading of the voucher
-- number; the type is kept in lower case, and a voucher without one counts under the empty
-- type. A voucher renumbered or retyped into another count also moves the table's change
-- marker, as it may leave one set of vouchers for another.
CREATE TABLE VoucherCounts (
  Prefix TEXT NOT NULL,
  VoucherType TEXT NOT NULL,
  Block INTEGER NOT NULL,
  Rows INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (Prefix, VoucherType, Block)
);
INSERT INTO VoucherCounts (Prefix, VoucherType, Block, Rows) SELECT COALESCE(upper(substr(VoucherNo, 1, length(rtrim(VoucherNo, replace(VoucherNo, '-', ''))) - 1)), ''), lower(COALESCE(VoucherType, '')), VoucherID / 2048, COUNT(*) FROM Voucher GROUP BY 1, 2, 3;
CREATE TRIGGER tr_VoucherCounts_Inserted AFTER INSERT ON Voucher BEGIN INSERT INTO VoucherCounts (Prefix, VoucherType, Block, Rows) VALUES (COALESCE(upper(substr(NEW.VoucherNo, 1, length(rtrim(NEW.VoucherNo, replace(NEW.VoucherNo, '-', ''))) - 1)), ''), lower(COALESCE(NEW.VoucherType, '')), NEW.VoucherID / 2048, 1) ON CONFLICT (Prefix, VoucherType, Block) DO UPDATE SET Rows = Rows + 1; END;
CREATE TRIGGER tr_VoucherCounts_Deleted AFTER DELETE ON Voucher BEGIN UPDATE VoucherCounts SET Rows = Rows - 1 WHERE Prefix = COALESCE(upper(substr(OLD.VoucherNo, 1, length(rtrim(OLD.VoucherNo, replace(OLD.VoucherNo, '-', ''))) - 1)), '') AND VoucherType = lower(COALESCE(OLD.VoucherType, '')) AND Block = OLD.VoucherID / 2048; END;
CREATE TRIGGER tr_VoucherCounts_Renumbered AFTER UPDATE OF VoucherNo, VoucherType, VoucherID ON Voucher WHEN COALESCE(upper(substr(OLD.VoucherNo, 1, length(rtrim(OLD.VoucherNo, replace(OLD.VoucherNo, '-', ''))) - 1)), '') IS NOT COALESCE(upper(substr(NEW.VoucherNo, 1, length(rtrim(NEW.VoucherNo, replace(NEW.VoucherNo, '-', ''))) - 1)), '') OR lower(COALESCE(OLD.VoucherType, '')) <> lower(COALESCE(NEW.VoucherType, '')) OR OLD.VoucherID / 2048 <> NEW.VoucherID / 2048 BEGIN UPDATE VoucherCounts SET Rows = Rows - 1 WHERE Prefix = COALESCE(upper(substr(OLD.VoucherNo, 1, length(rtrim(OLD.VoucherNo, replace(OLD.VoucherNo, '-', ''))) - 1)), '') AND VoucherType = lower(COALESCE(OLD.VoucherType, '')) AND Block = OLD.VoucherID / 2048; INSERT INTO VoucherCounts (Prefix, VoucherType, Block, Rows) VALUES (COALESCE(upper(substr(NEW.VoucherNo, 1, length(rtrim(NEW.VoucherNo, replace(NEW.VoucherNo, '-', ''))) - 1)), ''), lower(COALESCE(NEW.VoucherType, '')), NEW.VoucherID / 2048, 1) ON CONFLICT (Prefix, VoucherType, Block) DO UPDATE SET Rows = Rows + 1; UPDATE TableChanges SET Changes = Changes + 1 WHERE TableName = 'Voucher'; END;
