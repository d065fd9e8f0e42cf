-- A voucher is counted in VoucherCounts once it has a number, under that number's prefix. A
-- save inserts its voucher before it takes the number (so that the number's sequence is held
-- for as short a time as possible) and numbers it just before it commits: counting the voucher
-- under the empty prefix when it is inserted and moving it when it is numbered took three
-- writes while the sequence was held. Now the numbering alone counts it: one trigger call and
-- one write at commit. The same call moves the table's change marker, for every voucher
-- deleted and every voucher that enters or leaves the counted ones; a voucher inserted without
-- a number moves it when it is numbered. Every voucher the program saves has a number.
DROP TRIGGER tr_Voucher_Changed ON Voucher;
DROP TRIGGER tr_VoucherCounts_Changed ON Voucher;
DROP TRIGGER tr_VoucherCounts_Renumbered ON Voucher;
DROP FUNCTION count_voucher_prefix();
DELETE FROM VoucherCounts;
INSERT INTO VoucherCounts (Prefix, VoucherType, Block, Rows) SELECT COALESCE(upper(substring(CAST(VoucherNo AS text) FROM '^(.*)-[^-]*$')), ''), lower(CAST(COALESCE(VoucherType, '') AS text)), VoucherID / 2048, COUNT(*) FROM Voucher WHERE VoucherNo IS NOT NULL GROUP BY 1, 2, 3;
CREATE FUNCTION count_voucher() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM nextval('voucher_changes');
  IF TG_OP IN ('DELETE', 'UPDATE') AND OLD.VoucherNo IS NOT NULL THEN
    UPDATE VoucherCounts SET Rows = Rows - 1
    WHERE Prefix = COALESCE(upper(substring(CAST(OLD.VoucherNo AS text) FROM '^(.*)-[^-]*$')), '') AND VoucherType = lower(CAST(COALESCE(OLD.VoucherType, '') AS text)) AND Block = OLD.VoucherID / 2048;
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') AND NEW.VoucherNo IS NOT NULL THEN
    INSERT INTO VoucherCounts (Prefix, VoucherType, Block, Rows)
    VALUES (COALESCE(upper(substring(CAST(NEW.VoucherNo AS text) FROM '^(.*)-[^-]*$')), ''), lower(CAST(COALESCE(NEW.VoucherType, '') AS text)), NEW.VoucherID / 2048, 1)
    ON CONFLICT (Prefix, VoucherType, Block) DO UPDATE SET Rows = VoucherCounts.Rows + 1;
  END IF;
  RETURN NULL;
END
$$;
CREATE CONSTRAINT TRIGGER tr_Voucher_Counted AFTER INSERT ON Voucher
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.VoucherNo IS NOT NULL) EXECUTE FUNCTION count_voucher();
CREATE CONSTRAINT TRIGGER tr_Voucher_Uncounted AFTER DELETE ON Voucher
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION count_voucher();
CREATE CONSTRAINT TRIGGER tr_Voucher_Recounted AFTER UPDATE OF VoucherNo, VoucherType, VoucherID ON Voucher
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN ((OLD.VoucherNo IS NULL) <> (NEW.VoucherNo IS NULL) OR COALESCE(upper(substring(CAST(OLD.VoucherNo AS text) FROM '^(.*)-[^-]*$')), '') <> COALESCE(upper(substring(CAST(NEW.VoucherNo AS text) FROM '^(.*)-[^-]*$')), '') OR lower(CAST(COALESCE(OLD.VoucherType, '') AS text)) <> lower(CAST(COALESCE(NEW.VoucherType, '') AS text)) OR OLD.VoucherID / 2048 <> NEW.VoucherID / 2048)
  EXECUTE FUNCTION count_voucher();
-- A register's save takes its code as a voucher's save takes its number, in one call: the
-- sequence's lock, then whether the code shown is free, read after the lock is granted. The
-- code shown when it is free, else the highest code of the table (of the group, when the codes
-- run per group) plus one. Table and columns are the program's own names, checked as names.
CREATE FUNCTION take_code(sequence_key bigint, table_name text, code_column text, code integer, group_column text, group_id integer) RETURNS integer LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  scope text := '';
  taken boolean;
  highest integer;
BEGIN
  PERFORM pg_advisory_xact_lock(sequence_key);
  IF code_column !~ '^[A-Za-z_][A-Za-z0-9_]*$' OR COALESCE(group_column, 'x') !~ '^[A-Za-z_][A-Za-z0-9_]*$' THEN
    RAISE EXCEPTION 'Not a column name: %', concat_ws(', ', code_column, group_column);
  END IF;
  IF group_column IS NOT NULL THEN
    scope := format(' AND %s = $2', group_column);
  END IF;
  EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s WHERE %s = $1%s)', CAST(table_name AS regclass), code_column, scope) INTO taken USING code, group_id;
  IF NOT taken THEN
    RETURN code;
  END IF;
  EXECUTE format('SELECT MAX(%s) FROM %s WHERE $1 IS NOT NULL%s', code_column, CAST(table_name AS regclass), scope) INTO highest USING code, group_id;
  RETURN COALESCE(highest, 0) + 1;
END
$$;
