-- The products in use are listed by title whenever a voucher screen fills its product list (at
-- New and after each save on the list layouts and the stock vouchers): read in title order from
-- this index alone, instead of reading every product's row and sorting the titles each time.
CREATE INDEX ix_ProductsInfo_InUse ON ProductsInfo (Discontinue, ProductTitle);
-- The patients' change marker, as the vouchers have theirs (step 004): the patient register's
-- record counters follow a saved or deleted patient without counting every patient again.
INSERT INTO TableChanges (TableName, Changes) VALUES ('PatientsInfo', 0);
CREATE TRIGGER tr_PatientsInfo_Inserted AFTER INSERT ON PatientsInfo BEGIN UPDATE TableChanges SET Changes = Changes + 1 WHERE TableName = 'PatientsInfo'; END;
CREATE TRIGGER tr_PatientsInfo_Deleted AFTER DELETE ON PatientsInfo BEGIN UPDATE TableChanges SET Changes = Changes + 1 WHERE TableName = 'PatientsInfo'; END;
