-- The clinic database on SQLite. Texts compare and sort case-blind (NOCASE); widths are
-- enforced by CHECK constraints; dates are ISO texts; bits are 0/1 integers.

CREATE TABLE UnitsInfo (
  UnitID INTEGER PRIMARY KEY AUTOINCREMENT,
  UnitTitle TEXT COLLATE NOCASE CHECK (length(UnitTitle) <= 50),
  Scale REAL,
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 50),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);

CREATE TABLE DepartmentInfo (
  DepartmentID INTEGER PRIMARY KEY AUTOINCREMENT,
  DepartmentCode INTEGER,
  DepartmentName TEXT COLLATE NOCASE CHECK (length(DepartmentName) <= 50),
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 100),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);

CREATE TABLE CityInfo (
  CityID INTEGER PRIMARY KEY AUTOINCREMENT,
  CityCode INTEGER,
  CityName TEXT COLLATE NOCASE CHECK (length(CityName) <= 50),
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 100),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);

CREATE TABLE AddressInfo (
  AddressID INTEGER PRIMARY KEY AUTOINCREMENT,
  AddressCode INTEGER,
  Address TEXT COLLATE NOCASE CHECK (length(Address) <= 50),
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 100),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1)),
  FooterImage BLOB
);

CREATE TABLE DiagnosisInfo (
  DiagnosisID INTEGER PRIMARY KEY AUTOINCREMENT,
  DiagnosisCode INTEGER,
  Diagnosis TEXT COLLATE NOCASE CHECK (length(Diagnosis) <= 50),
  ViewFortNightly INTEGER DEFAULT 0 CHECK (ViewFortNightly IN (0, 1)),
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 100),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);

CREATE TABLE OtherDetailInfo (
  OtherDetailID INTEGER PRIMARY KEY AUTOINCREMENT,
  OtherDetailCode INTEGER,
  OtherDetail TEXT COLLATE NOCASE CHECK (length(OtherDetail) <= 50),
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 100),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);

CREATE TABLE DoseInfo (
  DoseID INTEGER PRIMARY KEY AUTOINCREMENT,
  DoseCode INTEGER,
  DoseName TEXT COLLATE NOCASE CHECK (length(DoseName) <= 50),
  DoseNameUrdu TEXT COLLATE NOCASE CHECK (length(DoseNameUrdu) <= 150),
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 100),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);

CREATE TABLE SegmentGroupInfo (
  SegmentGroupID INTEGER PRIMARY KEY AUTOINCREMENT,
  SegmentGroupCode INTEGER,
  SegmentGroup TEXT COLLATE NOCASE CHECK (length(SegmentGroup) <= 50),
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 100),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);

CREATE TABLE SegmentInfo (
  SegmentID INTEGER PRIMARY KEY AUTOINCREMENT,
  SegmentCode INTEGER,
  SegmentTitle TEXT COLLATE NOCASE CHECK (length(SegmentTitle) <= 50),
  SegmentTitleUrdu TEXT COLLATE NOCASE CHECK (length(SegmentTitleUrdu) <= 150),
  SegmentGroupID INTEGER,
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 100),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);

CREATE TABLE GroupInfo (
  GroupID INTEGER PRIMARY KEY AUTOINCREMENT,
  GroupCode INTEGER,
  GroupTitle TEXT COLLATE NOCASE CHECK (length(GroupTitle) <= 50),
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 100),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);

CREATE TABLE CategoryInfo (
  CategoryID INTEGER PRIMARY KEY AUTOINCREMENT,
  CategoryCode INTEGER,
  CategoryTitle TEXT COLLATE NOCASE CHECK (length(CategoryTitle) <= 50),
  GroupID INTEGER,
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 100),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);

CREATE TABLE VoucherTypeInfo (
  VoucherTypeID INTEGER PRIMARY KEY AUTOINCREMENT,
  VoucherTypeCode INTEGER,
  VoucherType TEXT COLLATE NOCASE CHECK (length(VoucherType) <= 50),
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 100),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);

CREATE TABLE PatientsInfo (
  PatientID INTEGER PRIMARY KEY,
  PatientName TEXT COLLATE NOCASE CHECK (length(PatientName) <= 50),
  Age REAL,
  Gender INTEGER,
  NICNo TEXT COLLATE NOCASE CHECK (length(NICNo) <= 30),
  PhoneNo TEXT COLLATE NOCASE CHECK (length(PhoneNo) <= 30),
  Address TEXT COLLATE NOCASE CHECK (length(Address) <= 150),
  LoginID INTEGER,
  EntryDateTime TEXT DEFAULT (datetime('now', 'localtime')),
  HostName TEXT COLLATE NOCASE
);

CREATE TABLE ProductsInfo (
  ProductID INTEGER PRIMARY KEY AUTOINCREMENT,
  ProductCode INTEGER,
  ProductTitle TEXT COLLATE NOCASE CHECK (length(ProductTitle) <= 100),
  GroupID INTEGER,
  CategoryID INTEGER,
  UnitID INTEGER,
  DoseID INTEGER,
  SegmentGroupID INTEGER,
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1)),
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 100),
  Opening REAL
);

CREATE TABLE DoctorInfo (
  DoctorID INTEGER PRIMARY KEY AUTOINCREMENT,
  DoctorCode INTEGER,
  DoctorName TEXT COLLATE NOCASE CHECK (length(DoctorName) <= 50),
  DoctorNameUrdu TEXT COLLATE NOCASE CHECK (length(DoctorNameUrdu) <= 150),
  Qualification1st TEXT COLLATE NOCASE CHECK (length(Qualification1st) <= 100),
  Qualification2nd TEXT COLLATE NOCASE CHECK (length(Qualification2nd) <= 100),
  Qualification1stUrdu TEXT COLLATE NOCASE CHECK (length(Qualification1stUrdu) <= 150),
  Qualification2ndUrdu TEXT COLLATE NOCASE CHECK (length(Qualification2ndUrdu) <= 150),
  DoctorFooter TEXT COLLATE NOCASE CHECK (length(DoctorFooter) <= 150),
  Experties1st TEXT COLLATE NOCASE CHECK (length(Experties1st) <= 150),
  Experties2nd TEXT COLLATE NOCASE CHECK (length(Experties2nd) <= 150),
  Address1st TEXT COLLATE NOCASE CHECK (length(Address1st) <= 150),
  Address2nd TEXT COLLATE NOCASE CHECK (length(Address2nd) <= 150),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1)),
  HeaderImage BLOB,
  FooterImage BLOB
);

CREATE TABLE Voucher (
  VoucherID INTEGER PRIMARY KEY AUTOINCREMENT,
  VoucherNo TEXT COLLATE NOCASE CHECK (length(VoucherNo) <= 16),
  VoucherDate DATE,
  VoucherType TEXT COLLATE NOCASE CHECK (length(VoucherType) <= 50),
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 250),
  AddressID INTEGER,
  PatientID INTEGER,
  DoctorID INTEGER,
  Amount REAL,
  Revisit REAL,
  PanelCase INTEGER CHECK (PanelCase IN (0, 1)),
  PhysioCharges REAL,
  POPCharges REAL,
  DressingCharges REAL,
  VoucherImage BLOB,
  VoucherImage2 BLOB,
  VoucherImage3 BLOB,
  injuryDate DATE,
  Examination TEXT COLLATE NOCASE CHECK (length(Examination) <= 100),
  Diagnosis TEXT COLLATE NOCASE CHECK (length(Diagnosis) <= 100),
  SurgeonFee REAL,
  AssistantFee REAL,
  VisitFee REAL,
  AnesthetistFee REAL,
  OTCharges REAL,
  Weight REAL,
  Height REAL,
  BMI REAL,
  Waist REAL,
  Hip REAL,
  WHRatio REAL,
  BP TEXT COLLATE NOCASE CHECK (length(BP) <= 10),
  Occupation TEXT COLLATE NOCASE CHECK (length(Occupation) <= 50),
  Smoking TEXT COLLATE NOCASE CHECK (length(Smoking) <= 50),
  DepartmentID INTEGER,
  CityID INTEGER,
  DiagnosisID INTEGER,
  OpNo REAL,
  PatientName TEXT COLLATE NOCASE CHECK (length(PatientName) <= 50),
  Age REAL,
  Gender TEXT COLLATE NOCASE CHECK (length(Gender) <= 5),
  FamilyNo REAL,
  NICNo REAL,
  ReadOnly INTEGER
);

CREATE TABLE VoucherDetails (
  VoucherDetailID INTEGER PRIMARY KEY AUTOINCREMENT,
  VoucherID INTEGER NOT NULL,
  ProductID INTEGER,
  Quantity REAL,
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 250),
  InOrOut TEXT COLLATE NOCASE CHECK (length(InOrOut) <= 10),
  Type TEXT COLLATE NOCASE CHECK (length(Type) <= 20),
  SegmentID INTEGER,
  DoseID INTEGER,
  OtherDetailID INTEGER,
  PatientValue TEXT COLLATE NOCASE CHECK (length(PatientValue) <= 100)
);

CREATE TABLE AppConfig (
  DefaultPrescriptionVoucher INTEGER,
  DefaultPrescriptionPrintStyle INTEGER,
  BackUpAlias TEXT COLLATE NOCASE CHECK (length(BackUpAlias) <= 20),
  TopMargin REAL,
  BotMargin REAL
);

CREATE TABLE CompanyInfo (
  CompanyName TEXT COLLATE NOCASE CHECK (length(CompanyName) <= 60),
  ContactName TEXT COLLATE NOCASE CHECK (length(ContactName) <= 50),
  LetterHeadFooter TEXT COLLATE NOCASE CHECK (length(LetterHeadFooter) <= 150)
);

-- Users of the log-in component: a unique name, an Argon2id password hash (never the
-- password), a user group and the scrambled rights letters.
CREATE TABLE UserGroupInfo (
  UserGroupID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserGroupName TEXT COLLATE NOCASE NOT NULL UNIQUE CHECK (length(UserGroupName) <= 50),
  RightsString TEXT CHECK (length(RightsString) <= 500)
);

CREATE TABLE LoginInfo (
  EmployeeCode INTEGER PRIMARY KEY,
  RightsString TEXT CHECK (length(RightsString) <= 500),
  UserName TEXT COLLATE NOCASE NOT NULL UNIQUE CHECK (length(UserName) <= 50),
  PasswordHash TEXT CHECK (length(PasswordHash) <= 255),
  UserGroupID INTEGER
);

CREATE TABLE sec_RightsObjects (
  ObjectId INTEGER PRIMARY KEY,
  ObjectName TEXT COLLATE NOCASE,
  ObjectType TEXT COLLATE NOCASE,
  MenuName TEXT COLLATE NOCASE,
  ObjectLetters TEXT COLLATE NOCASE
);

CREATE TABLE RightsObjects (
  ObjectId INTEGER PRIMARY KEY,
  ObjectName TEXT COLLATE NOCASE CHECK (length(ObjectName) <= 40),
  ObjectType TEXT COLLATE NOCASE CHECK (length(ObjectType) <= 15),
  MenuName TEXT COLLATE NOCASE CHECK (length(MenuName) <= 40),
  ObjectLetters TEXT COLLATE NOCASE CHECK (length(ObjectLetters) <= 20)
);

CREATE TABLE TableRelationships (
  TableName TEXT COLLATE NOCASE CHECK (length(TableName) <= 50),
  PrimaryKey TEXT COLLATE NOCASE CHECK (length(PrimaryKey) <= 50),
  ForeignTableName TEXT COLLATE NOCASE CHECK (length(ForeignTableName) <= 50),
  ForeignKey TEXT COLLATE NOCASE CHECK (length(ForeignKey) <= 50),
  ErrorMessage TEXT COLLATE NOCASE CHECK (length(ErrorMessage) <= 250)
);

CREATE INDEX ix_Voucher_VoucherNo ON Voucher (VoucherNo);
CREATE INDEX ix_Voucher_VoucherDate ON Voucher (VoucherDate);
CREATE INDEX ix_Voucher_PatientID ON Voucher (PatientID);
CREATE INDEX ix_Voucher_VoucherType ON Voucher (VoucherType);
CREATE INDEX ix_VoucherDetails_VoucherID ON VoucherDetails (VoucherID);
CREATE INDEX ix_VoucherDetails_ProductID ON VoucherDetails (ProductID);
CREATE INDEX ix_VoucherDetails_SegmentID ON VoucherDetails (SegmentID);
CREATE INDEX ix_VoucherDetails_DoseID ON VoucherDetails (DoseID);
CREATE INDEX ix_VoucherDetails_OtherDetailID ON VoucherDetails (OtherDetailID);
CREATE INDEX ix_PatientsInfo_PatientName ON PatientsInfo (PatientName);
CREATE INDEX ix_ProductsInfo_ProductCode ON ProductsInfo (ProductCode);
CREATE INDEX ix_ProductsInfo_GroupID ON ProductsInfo (GroupID, CategoryID);
CREATE INDEX ix_SegmentInfo_Group ON SegmentInfo (SegmentGroupID, SegmentCode);
CREATE INDEX ix_CategoryInfo_GroupID ON CategoryInfo (GroupID);
CREATE INDEX ix_TableRelationships ON TableRelationships (TableName, PrimaryKey);
