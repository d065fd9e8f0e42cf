-- The surveillance reports' patient list shows each name typed on the vouchers with its age,
-- gender, family number and address: this index holds all of them beside the name, so the list
-- reads a stretch of names from the index alone instead of fetching every voucher's row from
-- the table (on a large clinic, nearly one table page a voucher). It begins with the name
-- under the same condition, so it also serves whatever the name's own index served, and
-- takes its place: one index to keep up at each save instead of two.
-- On a large clinic the index takes longer than the screens' command time-out; the upgrade runs
-- once, so its statements wait as long as they need.
SET LOCAL statement_timeout = 0;
DROP INDEX ix_Voucher_PatientName;
CREATE INDEX ix_Voucher_PatientRows ON Voucher (PatientName, Age, Gender, FamilyNo, AddressID) WHERE PatientName IS NOT NULL;
