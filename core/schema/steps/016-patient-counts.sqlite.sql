-- The patients counted per block of 2048 keys, kept by the writer's own transaction: the
-- patient register's record navigator reads the count of the patients, the first and last
-- key and a patient's position from these few rows instead of counting every patient. A
-- patient given another key counts as one deleted and one inserted, on the change marker too.
CREATE TABLE PatientCounts (
  Block INTEGER NOT NULL PRIMARY KEY,
  Rows INTEGER NOT NULL DEFAULT 0
);
INSERT INTO PatientCounts (Block, Rows) SELECT PatientID / 2048, COUNT(*) FROM PatientsInfo GROUP BY 1;
CREATE TRIGGER tr_PatientCounts_Inserted AFTER INSERT ON PatientsInfo BEGIN INSERT INTO PatientCounts (Block, Rows) VALUES (NEW.PatientID / 2048, 1) ON CONFLICT (Block) DO UPDATE SET Rows = Rows + 1; END;
CREATE TRIGGER tr_PatientCounts_Deleted AFTER DELETE ON PatientsInfo BEGIN UPDATE PatientCounts SET Rows = Rows - 1 WHERE Block = OLD.PatientID / 2048; END;
CREATE TRIGGER tr_PatientCounts_Renumbered AFTER UPDATE OF PatientID ON PatientsInfo WHEN OLD.PatientID <> NEW.PatientID BEGIN UPDATE PatientCounts SET Rows = Rows - 1 WHERE Block = OLD.PatientID / 2048; INSERT INTO PatientCounts (Block, Rows) VALUES (NEW.PatientID / 2048, 1) ON CONFLICT (Block) DO UPDATE SET Rows = Rows + 1; UPDATE TableChanges SET Changes = Changes + 2 WHERE TableName = 'PatientsInfo'; END;
