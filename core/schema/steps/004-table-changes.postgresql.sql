-- A change marker per table: the number of rows inserted into and deleted from it, so that a
-- reader can tell whether the table changed since it last counted it. A sequence counts them:
-- taking its next value locks nothing, so savers do not wait for each other. The count is
-- taken when the writer commits.
CREATE SEQUENCE voucher_changes;
CREATE FUNCTION count_table_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM nextval(TG_ARGV[0]);
  RETURN NULL;
END
$$;
CREATE CONSTRAINT TRIGGER tr_Voucher_Changed AFTER INSERT OR DELETE ON Voucher
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION count_table_change('voucher_changes');
CREATE VIEW TableChanges AS
SELECT CAST('Voucher' AS citext) AS TableName,
       CASE WHEN is_called THEN last_value ELSE 0 END AS Changes
FROM voucher_changes;
