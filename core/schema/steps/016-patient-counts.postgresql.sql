-- The patients counted per block of 2048 keys, kept by the writer's own transaction: the
-- patient register's record navigator reads the count of the patients, the first and last
-- key and a patient's position from these few rows instead of counting every patient. A
-- patient given another key counts as one deleted and one inserted, on the change marker too.
-- The count rows are written when the writer commits, so a saver holds them only while it
-- commits.
CREATE TABLE PatientCounts (
  Block bigint NOT NULL PRIMARY KEY,
  Rows bigint NOT NULL DEFAULT 0
) WITH (fillfactor = 50);
INSERT INTO PatientCounts (Block, Rows) SELECT PatientID / 2048, COUNT(*) FROM PatientsInfo GROUP BY 1;
CREATE FUNCTION count_patient_block() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'UPDATE' THEN
    PERFORM nextval('patientsinfo_changes');
    PERFORM nextval('patientsinfo_changes');
  END IF;
  IF TG_OP IN ('DELETE', 'UPDATE') THEN
    UPDATE PatientCounts SET Rows = Rows - 1 WHERE Block = OLD.PatientID / 2048;
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    INSERT INTO PatientCounts (Block, Rows) VALUES (NEW.PatientID / 2048, 1)
    ON CONFLICT (Block) DO UPDATE SET Rows = PatientCounts.Rows + 1;
  END IF;
  RETURN NULL;
END
$$;
CREATE CONSTRAINT TRIGGER tr_PatientCounts_Changed AFTER INSERT OR DELETE ON PatientsInfo
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION count_patient_block();
CREATE CONSTRAINT TRIGGER tr_PatientCounts_Renumbered AFTER UPDATE OF PatientID ON PatientsInfo
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (OLD.PatientID <> NEW.PatientID)
  EXECUTE FUNCTION count_patient_block();
-- Kept counts are written again at every save. Room left on each page lets PostgreSQL put a
-- row's new version beside the old one and clear the old one there, so the counts stay the few
-- pages the navigator reads whole after another workstation's save. Without it they spread: the
-- vouchers' counts of a clinic filled by many saves took some 800 pages for 3,000 rows, read at
-- every move after a save. The vouchers' counts are rewritten once into that room here.
ALTER TABLE VoucherCounts SET (fillfactor = 50);
CLUSTER VoucherCounts USING vouchercounts_pkey;
