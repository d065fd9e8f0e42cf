-- Every save writes a key of its own with the row it saved, in the same transaction. When the
-- connection breaks at the commit, the program cannot tell from the commit whether the save
-- was stored; looking its key up once the server answers again tells it, so that the entry is
-- shown as saved and never saved a second time.
CREATE TABLE SaveKeys (
  SaveKey text PRIMARY KEY CHECK (char_length(SaveKey) <= 40),
  TableName text NOT NULL CHECK (char_length(TableName) <= 50),
  RowKey bigint NOT NULL,
  SavedAt timestamp(0) DEFAULT LOCALTIMESTAMP(0)
);
