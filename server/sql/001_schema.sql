-- The tables the library reads and writes through the server component.
--
-- One text for SQLite and PostgreSQL. Declared types follow the drivers' mapping to
-- automation types: SMALLINT is a 16-bit integer, INTEGER a 32-bit integer, BOOLEAN a
-- boolean, TIMESTAMP(3) a date kept to the millisecond (ISO text on SQLite), DECIMAL(19,4)
-- currency, VARCHAR/TEXT text, BYTEA binary. Column names are spelled as the record XML and
-- the list documents spell them, since readers look values up by those names.
--
-- Keys the database numbers itself (UserSession.SessionId, UserTask.TaskNo) are declared
-- INTEGER PRIMARY KEY AUTOINCREMENT, which becomes an identity column on PostgreSQL; numbers
-- are never reused, so a deleted session's id does not come back for another session.

-- Code tables -------------------------------------------------------------------------

-- The code tables there are, by number.
CREATE TABLE CodeTableList (
  TableNo SMALLINT NOT NULL PRIMARY KEY,
  TableName VARCHAR(50) NOT NULL,
  LastUpdated TIMESTAMP(3)
);

-- Every code table in one: a row is one code of table TableNo.
CREATE TABLE CodeTable (
  TableNo SMALLINT NOT NULL,
  ValueNo INTEGER NOT NULL,
  ValueCode VARCHAR(20) NOT NULL,
  ValueDesc VARCHAR(100),
  GlobalStdValue VARCHAR(20),
  StdValueCode VARCHAR(20),
  RptSubCode VARCHAR(10),
  IBRSubCode VARCHAR(10),
  ActiveFlag BOOLEAN NOT NULL DEFAULT TRUE,
  LastUpdated TIMESTAMP(3),
  PRIMARY KEY (TableNo, ValueNo)
);

-- People, dogs, offenses ----------------------------------------------------------------

CREATE TABLE Personnel (
  OfficerNo INTEGER NOT NULL PRIMARY KEY,
  OfficerId VARCHAR(10) NOT NULL,
  AgencyNo SMALLINT NOT NULL DEFAULT 1,
  LastName VARCHAR(20) NOT NULL,
  FirstName VARCHAR(16),
  MiddleName VARCHAR(16),
  BadgeNo VARCHAR(10),
  MptNo VARCHAR(15),
  TitleNo INTEGER,
  DeptDivNo INTEGER,
  DeptTeamNo INTEGER,
  CurrStatusNo INTEGER,
  IsK9Handler BOOLEAN NOT NULL DEFAULT FALSE,
  ActiveFlag BOOLEAN NOT NULL DEFAULT TRUE,
  HireDate TIMESTAMP(3),
  DateEntered TIMESTAMP(3),
  LastUpdated TIMESTAMP(3)
);

CREATE TABLE K9 (
  K9No INTEGER NOT NULL PRIMARY KEY,
  K9Id VARCHAR(10) NOT NULL,
  Name VARCHAR(30) NOT NULL,
  HandlerNo INTEGER,
  BreedNo INTEGER,
  GenderNo INTEGER,
  RoleNo INTEGER,
  CurrStatusNo INTEGER,
  DateOfBirth TIMESTAMP(3),
  LastUpdated TIMESTAMP(3)
);

CREATE TABLE Offense (
  OffenseNo SMALLINT NOT NULL PRIMARY KEY,
  OffenseId VARCHAR(10) NOT NULL,
  Description VARCHAR(100) NOT NULL,
  Chapter VARCHAR(10),
  Section VARCHAR(10),
  SubSection VARCHAR(10),
  Degree VARCHAR(5),
  Category VARCHAR(20),
  RptCode VARCHAR(3),
  RptSubCode VARCHAR(2),
  IBRCode VARCHAR(3),
  CleryCode SMALLINT,
  NCICCodeNo INTEGER,
  OffenseText TEXT,
  ActiveFlag BOOLEAN NOT NULL DEFAULT TRUE,
  LastUpdated TIMESTAMP(3)
);

CREATE TABLE TicketViolation (
  ViolationNo INTEGER NOT NULL PRIMARY KEY,
  Name VARCHAR(50) NOT NULL,
  Description VARCHAR(255),
  FineAmount DECIMAL(19,4),
  PenaltyAmount DECIMAL(19,4),
  GracePeriodDays SMALLINT,
  ActiveFlag BOOLEAN NOT NULL DEFAULT TRUE,
  LastUpdated TIMESTAMP(3)
);

-- Agencies ------------------------------------------------------------------------------

CREATE TABLE Agency (
  AgencyNo SMALLINT NOT NULL PRIMARY KEY,
  AgencyId VARCHAR(10) NOT NULL,
  AgencyName VARCHAR(50) NOT NULL,
  Address VARCHAR(35),
  Address2 VARCHAR(35),
  City VARCHAR(20),
  State INTEGER,
  ZipCode VARCHAR(9),
  PhonTypNo INTEGER,
  PhoneNo VARCHAR(10),
  PhoneExt VARCHAR(6),
  PhonTypNo2 INTEGER,
  PhoneNo2 VARCHAR(10),
  PhoneExt2 VARCHAR(6),
  EmailAddress VARCHAR(50),
  CountyNo INTEGER,
  JurisdicNo INTEGER,
  ORINbr VARCHAR(10),
  Logo BYTEA,
  NumSwornMaleOfficers INTEGER,
  NumSwornFemaleOfficers INTEGER,
  NumSwornMaleCivilians INTEGER,
  NumSwornFemaleCivilians INTEGER,
  NumPTimeMaleOfficers INTEGER,
  NumPTimeFemaleOfficers INTEGER,
  Population INTEGER,
  ActiveFlag BOOLEAN NOT NULL DEFAULT TRUE,
  DateEntered TIMESTAMP(3),
  LastUpdated TIMESTAMP(3)
);

CREATE TABLE AgenContact (
  AgencyNo SMALLINT NOT NULL REFERENCES Agency (AgencyNo),
  SeqNo SMALLINT NOT NULL,
  RelationNo INTEGER,
  LastName VARCHAR(20) NOT NULL,
  FirstName VARCHAR(16) NOT NULL,
  Prefix INTEGER,
  Title INTEGER,
  Address VARCHAR(35),
  Address2 VARCHAR(35),
  City VARCHAR(20),
  State INTEGER,
  ZipCode VARCHAR(9),
  CountyNo INTEGER,
  DJNo INTEGER,
  PhonTypNo INTEGER,
  PhoneNo VARCHAR(10),
  PhoneExt VARCHAR(6),
  PhonTypNo2 INTEGER,
  PhoneNo2 VARCHAR(10),
  PhoneExt2 VARCHAR(6),
  EmailAddress VARCHAR(50),
  ORINbr VARCHAR(10),
  LastUpdated TIMESTAMP(3),
  PRIMARY KEY (AgencyNo, SeqNo)
);

-- Places and folders --------------------------------------------------------------------

-- A street may name up to two other streets as its aliases (StreetAliasNo, StreetAliasNo2).
CREATE TABLE Street (
  StreetNo INTEGER NOT NULL PRIMARY KEY,
  StreetName VARCHAR(40) NOT NULL,
  StreetTypeNo INTEGER,
  StreetAliasNo INTEGER,
  StreetAliasNo2 INTEGER,
  ZipCode VARCHAR(9),
  ActiveFlag BOOLEAN NOT NULL DEFAULT TRUE,
  LastUpdated TIMESTAMP(3)
);

CREATE TABLE AttachmentFolder (
  FolderNo INTEGER NOT NULL PRIMARY KEY,
  FolderName VARCHAR(50) NOT NULL,
  Path VARCHAR(255),
  LastUpdated TIMESTAMP(3)
);

-- Path is the materialised path of the locations above this one, starting with the
-- root 0: a top-level location has the path of (0), one inside location 3 has (0, 3).
CREATE TABLE StorageLocation (
  IdNo INTEGER NOT NULL PRIMARY KEY,
  Name VARCHAR(50) NOT NULL,
  Path VARCHAR(255) NOT NULL,
  ActiveFlag BOOLEAN NOT NULL DEFAULT TRUE,
  LastUpdated TIMESTAMP(3)
);

CREATE TABLE Carrier (
  CarrierNo INTEGER NOT NULL PRIMARY KEY,
  CarrierName VARCHAR(50) NOT NULL,
  Address VARCHAR(35),
  City VARCHAR(20),
  State INTEGER,
  ZipCode VARCHAR(9),
  PhoneNo VARCHAR(10),
  ActiveFlag BOOLEAN NOT NULL DEFAULT TRUE,
  LastUpdated TIMESTAMP(3)
);

CREATE TABLE Vendor (
  VendorNo INTEGER NOT NULL PRIMARY KEY,
  VendorName VARCHAR(50) NOT NULL,
  Address VARCHAR(35),
  City VARCHAR(20),
  State INTEGER,
  ZipCode VARCHAR(9),
  PhoneNo VARCHAR(10),
  ActiveFlag BOOLEAN NOT NULL DEFAULT TRUE,
  LastUpdated TIMESTAMP(3)
);

-- Modules and configuration -----------------------------------------------------------

CREATE TABLE ModuleList (
  ModuleNo SMALLINT NOT NULL PRIMARY KEY,
  ModuleKey VARCHAR(20) NOT NULL UNIQUE,
  ModuleName VARCHAR(25) NOT NULL,
  InstallOptions INTEGER NOT NULL DEFAULT 0,
  RequiredFields INTEGER NOT NULL DEFAULT 0,
  ActivatedFields INTEGER NOT NULL DEFAULT 0,
  ActiveFlag SMALLINT NOT NULL DEFAULT 1,
  OrderNum SMALLINT NOT NULL DEFAULT 0
);

-- The permissions a module defines: OrderNum is the bit of a group's PermissionsValue.
CREATE TABLE ModulePermissions (
  ModuleKey VARCHAR(20) NOT NULL,
  PermissionsDesc VARCHAR(50) NOT NULL,
  ActiveFlag SMALLINT NOT NULL DEFAULT 1,
  OrderNum SMALLINT NOT NULL,
  PRIMARY KEY (ModuleKey, OrderNum)
);

-- Optional fields a module may switch off; a field without a row is in use.
CREATE TABLE ModuleActiveFields (
  ModuleKey VARCHAR(20) NOT NULL,
  TableName VARCHAR(50) NOT NULL,
  ActiveName VARCHAR(50) NOT NULL,
  ActiveDesc VARCHAR(50),
  ActiveFlag SMALLINT NOT NULL DEFAULT 1,
  OrderNum SMALLINT NOT NULL,
  PRIMARY KEY (ModuleKey, OrderNum)
);

-- Fields a module (or one of its sub-modules) requires while ActiveFlag is set.
CREATE TABLE ModuleReqFields (
  ModuleKey VARCHAR(20) NOT NULL,
  SubModule VARCHAR(20),
  TableName VARCHAR(50) NOT NULL,
  ReqFieldName VARCHAR(50) NOT NULL,
  ReqFieldDesc VARCHAR(50),
  ActiveFlag SMALLINT NOT NULL DEFAULT 1,
  OrderNum SMALLINT NOT NULL,
  PRIMARY KEY (ModuleKey, OrderNum)
);

-- Yes/no switches of a module ("_Global" for the whole system).
CREATE TABLE ModuleOptions (
  ModuleKey VARCHAR(20) NOT NULL,
  OptionName VARCHAR(80) NOT NULL,
  OptionOn BOOLEAN NOT NULL DEFAULT FALSE,
  PRIMARY KEY (ModuleKey, OptionName)
);

-- Configured values of a module's attributes. TableNo and ValueNo name the code when the
-- attribute is a code-table value; the value itself is AttributeValue. Attribute names can be
-- longer than the 30 characters the record column allows ("Max Failed Logins Before
-- Lockout"), so the column takes 50.
CREATE TABLE DefaultValues (
  ModuleKey VARCHAR(20) NOT NULL,
  SeqNo SMALLINT NOT NULL,
  ModuleAttribute VARCHAR(50) NOT NULL,
  AttributeValue VARCHAR(255),
  Description VARCHAR(50),
  TableNo SMALLINT,
  ValueNo SMALLINT,
  ActiveFlag SMALLINT NOT NULL DEFAULT 1,
  LastUpdated TIMESTAMP(3),
  PRIMARY KEY (ModuleKey, SeqNo)
);

CREATE TABLE CustomField (
  FldNo INTEGER NOT NULL PRIMARY KEY,
  FldLabel VARCHAR(15) NOT NULL,
  FldDesc VARCHAR(255) NOT NULL,
  FldType SMALLINT NOT NULL,
  FldLen SMALLINT,
  ModuleKey VARCHAR(20) NOT NULL,
  SubModNo SMALLINT,
  DisplaySeqNo SMALLINT,
  LastUpdated TIMESTAMP(3)
);

CREATE TABLE ReportDef (
  ModuleKey VARCHAR(20) NOT NULL,
  ReportCategory SMALLINT NOT NULL,
  ReportOption SMALLINT NOT NULL,
  Description VARCHAR(100) NOT NULL,
  ReportFileName VARCHAR(100),
  ReportClassName VARCHAR(100),
  ProtectInd SMALLINT NOT NULL DEFAULT 0,
  ActiveFlag BOOLEAN NOT NULL DEFAULT TRUE,
  PRIMARY KEY (ModuleKey, ReportCategory, ReportOption)
);

-- Users ----------------------------------------------------------------------------------

-- One row per user group and module: the group's permissions in that module as a bit set.
CREATE TABLE UserGroup (
  UserGroupNo INTEGER NOT NULL,
  UserGroupName VARCHAR(40) NOT NULL,
  ModuleKey VARCHAR(20) NOT NULL,
  PermissionsValue INTEGER NOT NULL DEFAULT 0,
  LastUpdated TIMESTAMP(3),
  PRIMARY KEY (UserGroupNo, ModuleKey)
);

-- PasswordHash holds an Argon2id hash string, never a password. An account without a hash
-- cannot sign in until an administrator sets a password.
CREATE TABLE UserAccount (
  UserId VARCHAR(30) NOT NULL PRIMARY KEY,
  UserGroupNo INTEGER NOT NULL,
  OfficerNo INTEGER,
  FirstName VARCHAR(20),
  LastName VARCHAR(30),
  Suffix INTEGER,
  TitleNo INTEGER,
  EmailAddress VARCHAR(100),
  JnetID VARCHAR(20),
  IsActive BOOLEAN NOT NULL DEFAULT TRUE,
  FailedLoginAttempts SMALLINT NOT NULL DEFAULT 0,
  LockedUntilDate TIMESTAMP(3),
  PasswordReset BOOLEAN NOT NULL DEFAULT FALSE,
  PasswordDate TIMESTAMP(3),
  PasswordHash VARCHAR(255),
  DateEntered TIMESTAMP(3),
  LastUpdated TIMESTAMP(3)
);

CREATE TABLE UserSession (
  SessionId INTEGER PRIMARY KEY AUTOINCREMENT,
  UserId VARCHAR(30) NOT NULL,
  DeviceName VARCHAR(64) NOT NULL,
  SessionType INTEGER NOT NULL,
  DateEntered TIMESTAMP(3) NOT NULL
);

CREATE INDEX UserSession_User ON UserSession (UserId, SessionType);

-- The installation's registration, and the "UPDATE_LOCK" row while the database is being
-- updated (no session may start then).
CREATE TABLE ProductRegistration (
  Registration VARCHAR(50) NOT NULL PRIMARY KEY,
  ProductName VARCHAR(50),
  VersionNumber VARCHAR(20),
  LicensedTo VARCHAR(50),
  LicenseCount INTEGER,
  DateEntered TIMESTAMP(3)
);

CREATE TABLE UserDefaults (
  UserId VARCHAR(30) NOT NULL PRIMARY KEY,
  AgencyNo SMALLINT,
  Preferences TEXT,
  LastUpdated TIMESTAMP(3)
);

CREATE TABLE UserTask (
  TaskNo INTEGER PRIMARY KEY AUTOINCREMENT,
  AgencyNo SMALLINT,
  CreatedBy VARCHAR(255),
  LastAssignedBy VARCHAR(255),
  LastAssignedDate TIMESTAMP(3),
  TaskName VARCHAR(255) NOT NULL,
  TaskNote TEXT,
  TaskDueDate TIMESTAMP(3),
  RecurTypeInd INTEGER,
  AssignedTo VARCHAR(300),
  UserGroupNo INTEGER,
  ModuleKey VARCHAR(20),
  RecordNo INTEGER,
  TaskCompleted BOOLEAN NOT NULL DEFAULT FALSE,
  CompletedBy VARCHAR(255),
  DateCompleted TIMESTAMP(3),
  DateEntered TIMESTAMP(3),
  LastUpdated TIMESTAMP(3)
);

-- Records that name a district justice ----------------------------------------------------

CREATE TABLE Warrant (
  WarrantNo INTEGER NOT NULL PRIMARY KEY,
  WarrantId VARCHAR(20) NOT NULL,
  AgencyNo SMALLINT NOT NULL DEFAULT 1,
  DJNo INTEGER,
  CurrStatusNo INTEGER,
  IssueDate TIMESTAMP(3),
  LastUpdated TIMESTAMP(3)
);

CREATE INDEX Warrant_DJ ON Warrant (DJNo);

CREATE TABLE IncdCComplaint (
  IncidentNo INTEGER NOT NULL,
  SeqNo SMALLINT NOT NULL,
  ComplaintNo VARCHAR(20),
  DJNo INTEGER,
  FiledDate TIMESTAMP(3),
  LastUpdated TIMESTAMP(3),
  PRIMARY KEY (IncidentNo, SeqNo)
);

CREATE INDEX IncdCComplaint_DJ ON IncdCComplaint (DJNo);
