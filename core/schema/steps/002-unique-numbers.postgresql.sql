-- Every voucher number and every register code (within its group where codes run per group)
-- is stored once: the last guard of the numbering.
DROP INDEX ix_Voucher_VoucherNo;
CREATE UNIQUE INDEX ux_Voucher_VoucherNo ON Voucher (VoucherNo);
CREATE UNIQUE INDEX ux_DepartmentInfo_DepartmentCode ON DepartmentInfo (DepartmentCode);
CREATE UNIQUE INDEX ux_CityInfo_CityCode ON CityInfo (CityCode);
CREATE UNIQUE INDEX ux_AddressInfo_AddressCode ON AddressInfo (AddressCode);
CREATE UNIQUE INDEX ux_DiagnosisInfo_DiagnosisCode ON DiagnosisInfo (DiagnosisCode);
CREATE UNIQUE INDEX ux_OtherDetailInfo_OtherDetailCode ON OtherDetailInfo (OtherDetailCode);
CREATE UNIQUE INDEX ux_DoseInfo_DoseCode ON DoseInfo (DoseCode);
CREATE UNIQUE INDEX ux_SegmentGroupInfo_SegmentGroupCode ON SegmentGroupInfo (SegmentGroupCode);
CREATE UNIQUE INDEX ux_GroupInfo_GroupCode ON GroupInfo (GroupCode);
CREATE UNIQUE INDEX ux_CategoryInfo_CategoryCode ON CategoryInfo (CategoryCode);
CREATE UNIQUE INDEX ux_VoucherTypeInfo_VoucherTypeCode ON VoucherTypeInfo (VoucherTypeCode);
CREATE UNIQUE INDEX ux_SegmentInfo_Group ON SegmentInfo (SegmentGroupID, SegmentCode);
DROP INDEX ix_SegmentInfo_Group;
