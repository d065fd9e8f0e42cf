-- The staff register's tables, the sales vouchers the voucher search window lists, and the
-- parties with their regions, areas and sectors. One business unit and one staff group are
-- seeded: no screen writes those two tables, and a staff save needs a row of each.
CREATE TABLE gen_StaffGroups (
  StaffGroupID INTEGER PRIMARY KEY AUTOINCREMENT,
  StaffGroupTitle TEXT COLLATE NOCASE CHECK (length(StaffGroupTitle) <= 50),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);
CREATE TABLE gen_BusinessUnitsInfo (
  BusinessUnitID INTEGER PRIMARY KEY AUTOINCREMENT,
  BusinessUnitTitle TEXT COLLATE NOCASE CHECK (length(BusinessUnitTitle) <= 50),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);
CREATE TABLE Employees (
  EmployeeID INTEGER PRIMARY KEY AUTOINCREMENT,
  EmployeeCode INTEGER,
  EmployeeName TEXT COLLATE NOCASE CHECK (length(EmployeeName) <= 50),
  StaffGroupID INTEGER,
  HireDate DATE,
  Address TEXT COLLATE NOCASE CHECK (length(Address) <= 200),
  City TEXT COLLATE NOCASE CHECK (length(City) <= 50),
  Country TEXT COLLATE NOCASE CHECK (length(Country) <= 50),
  NICNO TEXT COLLATE NOCASE CHECK (length(NICNO) <= 20),
  MobilePhone TEXT COLLATE NOCASE CHECK (length(MobilePhone) <= 20),
  HomePhone TEXT COLLATE NOCASE CHECK (length(HomePhone) <= 20),
  Email TEXT COLLATE NOCASE CHECK (length(Email) <= 30),
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 200),
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1)),
  Salesman INTEGER DEFAULT 0 CHECK (Salesman IN (0, 1)),
  SalariedEmployee INTEGER DEFAULT 0 CHECK (SalariedEmployee IN (0, 1)),
  MonthlySalary REAL,
  AccountNo INTEGER,
  BusinessUnitID INTEGER
);
CREATE UNIQUE INDEX ux_Employees_EmployeeCode ON Employees (EmployeeCode);
CREATE TABLE SessionInfo (
  SessionID INTEGER PRIMARY KEY AUTOINCREMENT,
  SessionTitle TEXT COLLATE NOCASE CHECK (length(SessionTitle) <= 50),
  CurrentSession INTEGER DEFAULT 0 CHECK (CurrentSession IN (0, 1))
);
CREATE TABLE gen_RegionInfo (
  RegionID INTEGER PRIMARY KEY AUTOINCREMENT,
  RegionTitle TEXT COLLATE NOCASE CHECK (length(RegionTitle) <= 50)
);
CREATE TABLE gen_AreaInfo (
  AreaID INTEGER PRIMARY KEY AUTOINCREMENT,
  AreaTitle TEXT COLLATE NOCASE CHECK (length(AreaTitle) <= 50),
  RegionID INTEGER
);
CREATE TABLE gen_SectorInfo (
  SectorID INTEGER PRIMARY KEY AUTOINCREMENT,
  SectorTitle TEXT COLLATE NOCASE CHECK (length(SectorTitle) <= 50),
  AreaID INTEGER
);
CREATE TABLE gen_PartiesInfo (
  PartyID INTEGER PRIMARY KEY AUTOINCREMENT,
  PartyCode INTEGER,
  PartyTitle TEXT COLLATE NOCASE CHECK (length(PartyTitle) <= 50),
  PartyTypeID INTEGER,
  ShowIN INTEGER DEFAULT 0,
  SectorID INTEGER,
  Discontinue INTEGER DEFAULT 0 CHECK (Discontinue IN (0, 1))
);
CREATE TABLE data_SalesInfo (
  SalesID INTEGER PRIMARY KEY AUTOINCREMENT,
  SalesVNo INTEGER,
  SalesDate DATE,
  GrossAmount REAL,
  Remarks TEXT COLLATE NOCASE CHECK (length(Remarks) <= 200),
  Type TEXT COLLATE NOCASE CHECK (length(Type) <= 20),
  DSRID INTEGER,
  SessionID INTEGER,
  BusinessUnitID INTEGER,
  PartyID INTEGER,
  EmployeeID INTEGER
);
CREATE INDEX ix_data_SalesInfo_SalesVNo ON data_SalesInfo (SalesVNo);
-- A party with the sector, area and region it lies in; a party whose sector or area is gone
-- is still listed, with those cells empty.
CREATE VIEW vw_PartiesInfo AS
SELECT p.PartyID, p.PartyCode, p.PartyTitle, p.PartyTypeID, p.ShowIN, p.Discontinue,
       a.RegionID, s.AreaID, p.SectorID, s.SectorTitle, a.AreaTitle
FROM gen_PartiesInfo p
LEFT OUTER JOIN gen_SectorInfo s ON s.SectorID = p.SectorID
LEFT OUTER JOIN gen_AreaInfo a ON a.AreaID = s.AreaID;
INSERT INTO gen_BusinessUnitsInfo (BusinessUnitTitle, Discontinue) VALUES ('Clinic', 0);
INSERT INTO gen_StaffGroups (StaffGroupTitle, Discontinue) VALUES ('General', 0);
