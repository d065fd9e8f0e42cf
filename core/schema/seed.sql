-- Rows the screens rely on, the same text on both engines.

-- Fixed segment groups, addressed by their keys.
INSERT INTO SegmentGroupInfo (SegmentGroupID, SegmentGroupCode, SegmentGroup, Remarks, Discontinue) VALUES
  (1, 1, 'Things To Avoid', 'Segments carry Urdu titles', 0),
  (2, 2, 'Advice', '', 0),
  (3, 3, 'Complaints', '', 0),
  (4, 4, 'Examination Findings', '', 0),
  (5, 5, 'Diagnosis', '', 0),
  (11, 11, 'Tests', '', 0);

INSERT INTO DoseInfo (DoseID, DoseCode, DoseName, DoseNameUrdu, Remarks, Discontinue) VALUES
  (1, 1, 'As Directed', 'حسب ہدایت', '', 0);

-- The letterhead doctor: every prescription is written with DoctorID 1, and the list
-- layouts join it by DoctorCode, so the row has 1 in both.
INSERT INTO DoctorInfo (DoctorID, DoctorCode, DoctorName, Discontinue) VALUES
  (1, 1, 'Doctor', 0);

INSERT INTO VoucherTypeInfo (VoucherTypeID, VoucherTypeCode, VoucherType, Remarks, Discontinue) VALUES
  (1, 1, 'OA', 'Outpatient', 0),
  (2, 2, 'GD', 'General', 0);

-- References that block a delete; the guard is asked with upper-cased names.
INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage) VALUES
  ('PRODUCTSINFO', 'PRODUCTID', 'VoucherDetails', 'ProductID', 'This product is used in vouchers.'),
  ('UNITSINFO', 'UNITID', 'ProductsInfo', 'UnitID', 'This unit is used by products.'),
  ('GROUPINFO', 'GROUPID', 'ProductsInfo', 'GroupID', 'This group is used by products.'),
  ('GROUPINFO', 'GROUPID', 'CategoryInfo', 'GroupID', 'This group has categories.'),
  ('CATEGORYINFO', 'CATEGORYID', 'ProductsInfo', 'CategoryID', 'This category is used by products.'),
  ('DOSEINFO', 'DOSEID', 'VoucherDetails', 'DoseID', 'This dose is used in prescriptions.'),
  ('DOSEINFO', 'DOSEID', 'ProductsInfo', 'DoseID', 'This dose is the default dose of products.'),
  ('SEGMENTGROUPINFO', 'SEGMENTGROUPID', 'SegmentInfo', 'SegmentGroupID', 'This segment group has segments.'),
  ('SEGMENTGROUPINFO', 'SEGMENTGROUPID', 'ProductsInfo', 'SegmentGroupID', 'This segment group is the dose group of products.'),
  ('SEGMENTINFO', 'SEGMENTID', 'VoucherDetails', 'SegmentID', 'This segment is used in prescriptions.'),
  ('OTHERDETAILINFO', 'OTHERDETAILID', 'VoucherDetails', 'OtherDetailID', 'This detail is used in prescriptions.'),
  ('DEPARTMENTINFO', 'DEPARTMENTID', 'Voucher', 'DepartmentID', 'This department is used in vouchers.'),
  ('CITYINFO', 'CITYID', 'Voucher', 'CityID', 'This city is used in vouchers.'),
  ('DIAGNOSISINFO', 'DIAGNOSISID', 'Voucher', 'DiagnosisID', 'This diagnosis is used in vouchers.'),
  ('ADDRESSINFO', 'ADDRESSID', 'Voucher', 'AddressID', 'This address is used in vouchers.'),
  ('DOCTORINFO', 'DOCTORID', 'Voucher', 'DoctorID', 'This doctor is used in vouchers.');
