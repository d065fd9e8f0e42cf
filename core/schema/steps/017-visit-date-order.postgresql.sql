-- The vouchers' date index ends with the key, as SQLite's does by itself: the reports read
-- visits in date and key order a slice at a time, and with the date alone every slice read
-- and sorted the whole of each date it touched.
DROP INDEX ix_Voucher_VoucherDate;
CREATE INDEX ix_Voucher_VoucherDate ON Voucher (VoucherDate, VoucherID);
