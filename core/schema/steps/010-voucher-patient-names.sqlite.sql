-- The names typed on the patient-entry vouchers, in order: the surveillance reports' patient
-- list reads the names that begin with what is typed from this index, a page at a time,
-- instead of every voucher. Vouchers without a typed name (most of them) are left out of it.
CREATE INDEX ix_Voucher_PatientName ON Voucher (PatientName) WHERE PatientName IS NOT NULL;
