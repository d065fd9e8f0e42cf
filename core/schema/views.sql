-- Views, the same text on both engines.

-- Every product, with the titles of its unit, group and category where it has them.
CREATE VIEW vw_ProductsInfo AS
SELECT p.ProductID, p.ProductCode, p.ProductTitle,
       p.UnitID, u.UnitTitle,
       p.GroupID, g.GroupTitle,
       p.CategoryID, c.CategoryTitle,
       p.DoseID, p.SegmentGroupID,
       p.Opening, p.Discontinue, p.Remarks
FROM ProductsInfo p
LEFT JOIN UnitsInfo u ON u.UnitID = p.UnitID
LEFT JOIN GroupInfo g ON g.GroupID = p.GroupID
LEFT JOIN CategoryInfo c ON c.CategoryID = p.CategoryID;

-- One row per voucher line that names a product, whatever the voucher's kind. A product's
-- stock before a day is its Opening plus InQuantity less OutQuantity of the lines dated
-- before it; no balance is stored.
CREATE VIEW vw_StockDetail AS
SELECT v.VoucherID, v.VoucherDate, v.VoucherNo, v.AddressID,
       d.VoucherDetailID, d.ProductID, p.ProductCode, p.ProductTitle,
       p.GroupID, g.GroupTitle, p.CategoryID, c.CategoryTitle,
       d.InOrOut,
       CASE WHEN d.InOrOut = 'In' THEN COALESCE(d.Quantity, 0) ELSE 0 END AS InQuantity,
       CASE WHEN d.InOrOut = 'Out' THEN COALESCE(d.Quantity, 0) ELSE 0 END AS OutQuantity,
       d.Remarks,
       v.PatientID, pt.PatientName, pt.Age, pt.PhoneNo, pt.Address
FROM VoucherDetails d
JOIN Voucher v ON v.VoucherID = d.VoucherID
LEFT JOIN ProductsInfo p ON p.ProductID = d.ProductID
LEFT JOIN GroupInfo g ON g.GroupID = p.GroupID
LEFT JOIN CategoryInfo c ON c.CategoryID = p.CategoryID
LEFT JOIN PatientsInfo pt ON pt.PatientID = v.PatientID
WHERE d.ProductID IS NOT NULL;
