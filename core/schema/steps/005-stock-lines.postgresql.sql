-- The stock rule's own narrow form of the voucher lines: product, date, direction and
-- quantities, one row per line that names a product. Summed by product over the lines dated
-- before a day, it gives what vw_StockDetail gives, without the titles and patients that it
-- joins to every line. The index holds each line's part of it, in product order.
CREATE VIEW vw_StockLines AS
SELECT d.ProductID, v.VoucherDate, d.InOrOut,
       CASE WHEN d.InOrOut = 'In' THEN COALESCE(d.Quantity, 0) ELSE 0 END AS InQuantity,
       CASE WHEN d.InOrOut = 'Out' THEN COALESCE(d.Quantity, 0) ELSE 0 END AS OutQuantity
FROM VoucherDetails d
JOIN Voucher v ON v.VoucherID = d.VoucherID
WHERE d.ProductID IS NOT NULL;
CREATE INDEX ix_VoucherDetails_Stock ON VoucherDetails (ProductID, VoucherID, InOrOut, Quantity);
