-- The prefix and the number of every voucher number, as the numbering reads them.
CREATE INDEX ix_Voucher_NumberParts ON Voucher ((upper(substring(CAST(VoucherNo AS text) FROM '^(.*)-[^-]*$'))), (CAST(substring(CAST(VoucherNo AS text) FROM '-([0-9]{1,18})$') AS bigint)));
