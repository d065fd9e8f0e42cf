-- A change marker per table: the number of rows inserted into and deleted from it, so that a
-- reader can tell whether the table changed since it last counted it. Kept by the writer's
-- own transaction.
CREATE TABLE TableChanges (
  TableName TEXT COLLATE NOCASE PRIMARY KEY,
  Changes INTEGER NOT NULL DEFAULT 0
);
INSERT INTO TableChanges (TableName, Changes) VALUES ('Voucher', 0);
CREATE TRIGGER tr_Voucher_Inserted AFTER INSERT ON Voucher BEGIN UPDATE TableChanges SET Changes = Changes + 1 WHERE TableName = 'Voucher'; END;
CREATE TRIGGER tr_Voucher_Deleted AFTER DELETE ON Voucher BEGIN UPDATE TableChanges SET Changes = Changes + 1 WHERE TableName = 'Voucher'; END;
