-- The vouchers of each number prefix and voucher type counted per block of 2048 keys, kept by
-- the writer's own transaction: the record navigator reads the count of a prefix's vouchers (or
-- of the listed types'), and a voucher's position among them, from these few rows instead of
-- counting the vouchers themselves. The prefix is the numbering's own reading of the voucher
-- number; the type is kept in lower case, and a voucher without one counts under the empty
-- type. A voucher renumbered or retyped into another count also moves the table's change
-- marker, as it may leave one set of vouchers for another. The count rows are written
-- when the writer commits, so a saver holds them only while it commits.
CREATE TABLE VoucherCounts (
  Prefix text NOT NULL,
  VoucherType text NOT NULL,
  Block bigint NOT NULL,
  Rows bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (Prefix, VoucherType, Block)
);
INSERT INTO VoucherCounts (Prefix, VoucherType, Block, Rows) SELECT COALESCE(upper(substring(CAST(VoucherNo AS text) FROM '^(.*)-[^-]*$')), ''), lower(CAST(COALESCE(VoucherType, '') AS text)), VoucherID / 2048, COUNT(*) FROM Voucher GROUP BY 1, 2, 3;
CREATE FUNCTION count_voucher_prefix() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'UPDATE' THEN
    PERFORM nextval('voucher_changes');
  END IF;
  IF TG_OP IN ('DELETE', 'UPDATE') THEN
    UPDATE VoucherCounts SET Rows = Rows - 1
    WHERE Prefix = COALESCE(upper(substring(CAST(OLD.VoucherNo AS text) FROM '^(.*)-[^-]*$')), '') AND VoucherType = lower(CAST(COALESCE(OLD.VoucherType, '') AS text)) AND Block = OLD.VoucherID / 2048;
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    INSERT INTO VoucherCounts (Prefix, VoucherType, Block, Rows)
    VALUES (COALESCE(upper(substring(CAST(NEW.VoucherNo AS text) FROM '^(.*)-[^-]*$')), ''), lower(CAST(COALESCE(NEW.VoucherType, '') AS text)), NEW.VoucherID / 2048, 1)
    ON CONFLICT (Prefix, VoucherType, Block) DO UPDATE SET Rows = VoucherCounts.Rows + 1;
  END IF;
  RETURN NULL;
END
$$;
CREATE CONSTRAINT TRIGGER tr_VoucherCounts_Changed AFTER INSERT OR DELETE ON Voucher
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION count_voucher_prefix();
CREATE CONSTRAINT TRIGGER tr_VoucherCounts_Renumbered AFTER UPDATE OF VoucherNo, VoucherType, VoucherID ON Voucher
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (COALESCE(upper(substring(CAST(OLD.VoucherNo AS text) FROM '^(.*)-[^-]*$')), '') IS DISTINCT FROM COALESCE(upper(substring(CAST(NEW.VoucherNo AS text) FROM '^(.*)-[^-]*$')), '') OR lower(CAST(COALESCE(OLD.VoucherType, '') AS text)) <> lower(CAST(COALESCE(NEW.VoucherType, '') AS text)) OR OLD.VoucherID / 2048 <> NEW.VoucherID / 2048)
  EXECUTE FUNCTION count_voucher_prefix();
