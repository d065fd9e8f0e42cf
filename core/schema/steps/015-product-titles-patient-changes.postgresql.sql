-- The products in use are listed by title whenever a voucher screen fills its product list (at
-- New and after each save on the list layouts and the stock vouchers): read in title order from
-- this index alone, instead of reading every product's row and sorting the titles each time.
CREATE INDEX ix_ProductsInfo_InUse ON ProductsInfo (lower(CAST(ProductTitle AS TEXT)), ProductID) INCLUDE (ProductTitle) WHERE Discontinue = 0;
-- The product register refuses a title stored already, compared as the program compares names
-- (case-blind, with the letters that lower() misses folded first): found through this index
-- instead of folding every stored title at each save.
CREATE INDEX ix_ProductsInfo_Title ON ProductsInfo (lower(translate(CAST(ProductTitle AS TEXT), 'µİſͅςϐϑϕϖϰϱϵᲀᲁᲂᲃᲄᲅᲆᲇᲈẛι', 'μisισβθφπκρεвдосттъѣꙋṡι')));
-- The patients' change marker, as the vouchers have theirs (step 004): the patient register's
-- record counters follow a saved or deleted patient without counting every patient again.
CREATE SEQUENCE patientsinfo_changes;
CREATE CONSTRAINT TRIGGER tr_PatientsInfo_Changed AFTER INSERT OR DELETE ON PatientsInfo
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION count_table_change('patientsinfo_changes');
CREATE OR REPLACE VIEW TableChanges AS
SELECT CAST('Voucher' AS citext) AS TableName,
       CASE WHEN is_called THEN last_value ELSE 0 END AS Changes
FROM voucher_changes
UNION ALL
SELECT CAST('PatientsInfo' AS citext),
       CASE WHEN is_called THEN last_value ELSE 0 END
FROM patientsinfo_changes;
