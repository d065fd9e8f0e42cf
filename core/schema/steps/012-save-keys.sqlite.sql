-- Every save writes a key of its own with the row it saved, in the same transaction. When the
-- connection breaks at the commit, the program cannot tell from the commit whether the save
-- was stored; looking its key up once the server answers again tells it, so that the entry is
-- shown as saved and never saved a second time.
CREATE TABLE SaveKeys (
  SaveKey TEXT PRIMARY KEY NOT NULL CHECK (length(SaveKey) <= 40),
  TableName TEXT NOT NULL CHECK (length(TableName) <= 50),
  RowKey INTEGER NOT NULL,
  SavedAt TEXT DEFAULT (datetime('now', 'localtime'))
);
