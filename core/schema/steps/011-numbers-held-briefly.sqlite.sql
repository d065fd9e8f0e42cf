-- A voucher is counted in VoucherCounts once it has a number, under that number's prefix. A
-- save inserts its voucher before it takes the number and numbers it just before it commits:
-- counting the voucher under the empty prefix when it is inserted and moving it when it is
-- numbered took three writes. Now the numbering alone counts it, with one write. The same
-- trigger moves the table's change marker, for every voucher deleted and every voucher that
-- enters or leaves the counted ones; a voucher inserted without a number moves it when it is
-- numbered. Every voucher the program saves has a number.
DROP TRIGGER tr_Voucher_Inserted;
DROP TRIGGER tr_Voucher_Deleted;
DROP TRIGGER tr_VoucherCounts_Inserted;
DROP TRIGGER tr_VoucherCounts_Deleted;
DROP TRIGGER tr_VoucherCounts_Renumbered;
DELETE FROM VoucherCounts;
INSERT INTO VoucherCounts (Prefix, VoucherType, Block, Rows) SELECT COALESCE(upper(substr(VoucherNo, 1, length(rtrim(VoucherNo, replace(VoucherNo, '-', ''))) - 1)), ''), lower(COALESCE(VoucherType, '')), VoucherID / 2048, COUNT(*) FROM Voucher WHERE VoucherNo IS NOT NULL GROUP BY 1, 2, 3;
CREATE TRIGGER tr_Voucher_Counted AFTER INSERT ON Voucher WHEN NEW.VoucherNo IS NOT NULL BEGIN UPDATE TableChanges SET Changes = Changes + 1 WHERE TableName = 'Voucher'; INSERT INTO VoucherCounts (Prefix, VoucherType, Block, Rows) SELECT COALESCE(upper(substr(NEW.VoucherNo, 1, length(rtrim(NEW.VoucherNo, replace(NEW.VoucherNo, '-', ''))) - 1)), ''), lower(COALESCE(NEW.VoucherType, '')), NEW.VoucherID / 2048, 1 WHERE NEW.VoucherNo IS NOT NULL ON CONFLICT (Prefix, VoucherType, Block) DO UPDATE SET Rows = Rows + 1; END;
CREATE TRIGGER tr_Voucher_Uncounted AFTER DELETE ON Voucher BEGIN UPDATE TableChanges SET Changes = Changes + 1 WHERE TableName = 'Voucher'; UPDATE VoucherCounts SET Rows = Rows - 1 WHERE OLD.VoucherNo IS NOT NULL AND Prefix = COALESCE(upper(substr(OLD.VoucherNo, 1, length(rtrim(OLD.VoucherNo, replace(OLD.VoucherNo, '-', ''))) - 1)), '') AND VoucherType = lower(COALESCE(OLD.VoucherType, '')) AND Block = OLD.VoucherID / 2048; END;
CREATE TRIGGER tr_Voucher_Recounted AFTER UPDATE OF VoucherNo, VoucherType, VoucherID ON Voucher WHEN (OLD.VoucherNo IS NULL) <> (NEW.VoucherNo IS NULL) OR COALESCE(upper(substr(OLD.VoucherNo, 1, length(rtrim(OLD.VoucherNo, replace(OLD.VoucherNo, '-', ''))) - 1)), '') <> COALESCE(upper(substr(NEW.VoucherNo, 1, length(rtrim(NEW.VoucherNo, replace(NEW.VoucherNo, '-', ''))) - 1)), '') OR lower(COALESCE(OLD.VoucherType, '')) <> lower(COALESCE(NEW.VoucherType, '')) OR OLD.VoucherID / 2048 <> NEW.VoucherID / 2048 BEGIN UPDATE TableChanges SET Changes = Changes + 1 WHERE TableName = 'Voucher'; UPDATE VoucherCounts SET Rows = Rows - 1 WHERE OLD.VoucherNo IS NOT NULL AND Prefix = COALESCE(upper(substr(OLD.VoucherNo, 1, length(rtrim(OLD.VoucherNo, replace(OLD.VoucherNo, '-', ''))) - 1)), '') AND VoucherType = lower(COALESCE(OLD.VoucherType, '')) AND Block = OLD.VoucherID / 2048; INSERT INTO VoucherCounts (Prefix, VoucherType, Block, Rows) SELECT COALESCE(upper(substr(NEW.VoucherNo, 1, length(rtrim(NEW.VoucherNo, replace(NEW.VoucherNo, '-', ''))) - 1)), ''), lower(COALESCE(NEW.VoucherType, '')), NEW.VoucherID / 2048, 1 WHERE NEW.VoucherNo IS NOT NULL ON CONFLICT (Prefix, VoucherType, Block) DO UPDATE SET Rows = Rows + 1; END;
-- A register's code is read in the same call as the lock on the server only: SQLite's one writer at a time holds no lock on a code's sequence.
