-- The general voucher type is layout 6's own kind: the screens that list the active types
-- (the grid prescription screens and the list layouts) no longer offer it, so their hidden
-- type list presets the outpatient type. Layout 6 still browses and numbers its vouchers.
UPDATE VoucherTypeInfo SET Discontinue = 1 WHERE VoucherType = 'GD';
