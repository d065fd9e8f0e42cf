-- A save takes its voucher or patient number while it holds the number's sequence, and holds
-- it until it commits: every call to the server in between keeps the other workstations of
-- that sequence waiting. These functions take the sequence's lock and read the number in one
-- call. The read runs after the lock is granted, with a snapshot of its own (the functions are
-- volatile), so it sees every number that the sequence's previous holder committed.
--
-- The voucher number a save takes: Null when no voucher holds voucher_no (the number shown
-- is free), else the highest number under the prefix (given in upper case), read from the
-- index on the number's parts.
CREATE FUNCTION take_voucher_number(sequence_key bigint, voucher_no citext, prefix text) RETURNS bigint LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(sequence_key);
  IF NOT EXISTS (SELECT 1 FROM Voucher WHERE VoucherNo = voucher_no) THEN
    RETURN NULL;
  END IF;
  RETURN (SELECT CAST(substring(CAST(VoucherNo AS text) FROM '-([0-9]{1,18})$') AS bigint) FROM Voucher WHERE upper(substring(CAST(VoucherNo AS text) FROM '^(.*)-[^-]*$')) = prefix AND CAST(substring(CAST(VoucherNo AS text) FROM '-([0-9]{1,18})$') AS bigint) IS NOT NULL ORDER BY CAST(substring(CAST(VoucherNo AS text) FROM '-([0-9]{1,18})$') AS bigint) DESC LIMIT 1);
END
$$;
-- The highest patient number, Null when there is none.
CREATE FUNCTION take_patient_number(sequence_key bigint) RETURNS integer LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(sequence_key);
  RETURN (SELECT MAX(PatientID) FROM PatientsInfo);
END
$$;
