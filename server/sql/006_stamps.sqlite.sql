-- Every table whose rows are saved under the LastUpdated stamp check holds a stamp in every
-- row: a row without one takes its creation time (DateEntered where the table keeps it,
-- else the time of this step), and new rows take the time of their insertion unless the
-- writer gives one. SQLite cannot add NOT NULL to a column, so each table is rebuilt: the
-- old table is renamed (which points the references of other tables at it), the new one
-- is created under the old name and filled, and the old one dropped, children first so
-- that no reference is left dangling on the way.

ALTER TABLE Agency RENAME TO Agency_Old;
ALTER TABLE AgenContact RENAME TO AgenContact_Old;
ALTER TABLE UserDefaults RENAME TO UserDefaults_Old;
ALTER TABLE UserTask RENAME TO UserTask_Old;
ALTER TABLE DefaultValues RENAME TO DefaultValues_Old;
ALTER TABLE CustomField RENAME TO CustomField_Old;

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
  LastUpdated TIMESTAMP(3) NOT NULL DEFAULT (GETDATE())
);
INSERT INTO Agency (AgencyNo, AgencyId, AgencyName, Address, Address2, City, State, ZipCode, PhonTypNo, PhoneNo, PhoneExt, PhonTypNo2, PhoneNo2, PhoneExt2, EmailAddress, CountyNo, JurisdicNo, ORINbr, Logo, NumSwornMaleOfficers, NumSwornFemaleOfficers, NumSwornMaleCivilians, NumSwornFemaleCivilians, NumPTimeMaleOfficers, NumPTimeFemaleOfficers, Population, ActiveFlag, DateEntered, LastUpdated)
  SELECT AgencyNo, AgencyId, AgencyName, Address, Address2, City, State, ZipCode, PhonTypNo, PhoneNo, PhoneExt, PhonTypNo2, PhoneNo2, PhoneExt2, EmailAddress, CountyNo, JurisdicNo, ORINbr, Logo, NumSwornMaleOfficers, NumSwornFemaleOfficers, NumSwornMaleCivilians, NumSwornFemaleCivilians, NumPTimeMaleOfficers, NumPTimeFemaleOfficers, Population, ActiveFlag, DateEntered, COALESCE(LastUpdated, DateEntered, GETDATE()) FROM Agency_Old;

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
  LastUpdated TIMESTAMP(3) NOT NULL DEFAULT (GETDATE()),
  PRIMARY KEY (AgencyNo, SeqNo)
);
INSERT INTO AgenContact (AgencyNo, SeqNo, RelationNo, LastName, FirstName, Prefix, Title, Address, Address2, City, State, ZipCode, CountyNo, DJNo, PhonTypNo, PhoneNo, PhoneExt, PhonTypNo2, PhoneNo2, PhoneExt2, EmailAddress, ORINbr, LastUpdated)
  SELECT AgencyNo, SeqNo, RelationNo, LastName, FirstName, Prefix, Title, Address, Address2, City, State, ZipCode, CountyNo, DJNo, PhonTypNo, PhoneNo, PhoneExt, PhonTypNo2, PhoneNo2, PhoneExt2, EmailAddress, ORINbr, COALESCE(LastUpdated, GETDATE()) FROM AgenContact_Old;

CREATE TABLE UserDefaults (
  UserId VARCHAR(30) NOT NULL PRIMARY KEY,
  AgencyNo SMALLINT,
  Preferences TEXT,
  LastUpdated TIMESTAMP(3) NOT NULL DEFAULT (GETDATE())
);
INSERT INTO UserDefaults (UserId, AgencyNo, Preferences, LastUpdated)
  SELECT UserId, AgencyNo, Preferences, COALESCE(LastUpdated, GETDATE()) FROM UserDefaults_Old;

-- Task numbers are never reused: the new table continues the old one's sequence (the copied
-- rows never pass it, so it stays as it is).
INSERT INTO sqlite_sequence (name, seq) SELECT 'UserTask', seq FROM sqlite_sequence WHERE name = 'UserTask_Old';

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
  LastUpdated TIMESTAMP(3) NOT NULL DEFAULT (GETDATE())
);
INSERT INTO UserTask (TaskNo, AgencyNo, CreatedBy, LastAssignedBy, LastAssignedDate, TaskName, TaskNote, TaskDueDate, RecurTypeInd, AssignedTo, UserGroupNo, ModuleKey, RecordNo, TaskCompleted, CompletedBy, DateCompleted, DateEntered, LastUpdated)
  SELECT TaskNo, AgencyNo, CreatedBy, LastAssignedBy, LastAssignedDate, TaskName, TaskNote, TaskDueDate, RecurTypeInd, AssignedTo, UserGroupNo, ModuleKey, RecordNo, TaskCompleted, CompletedBy, DateCompleted, DateEntered, COALESCE(LastUpdated, DateEntered, GETDATE()) FROM UserTask_Old;

CREATE TABLE DefaultValues (
  ModuleKey VARCHAR(20) NOT NULL,
  SeqNo SMALLINT NOT NULL,
  ModuleAttribute VARCHAR(50) NOT NULL,
  AttributeValue VARCHAR(255),
  Description VARCHAR(50),
  TableNo SMALLINT,
  ValueNo SMALLINT,
  ActiveFlag SMALLINT NOT NULL DEFAULT 1,
  LastUpdated TIMESTAMP(3) NOT NULL DEFAULT (GETDATE()),
  PRIMARY KEY (ModuleKey, SeqNo)
);
INSERT INTO DefaultValues (ModuleKey, SeqNo, ModuleAttribute, AttributeValue, Description, TableNo, ValueNo, ActiveFlag, LastUpdated)
  SELECT ModuleKey, SeqNo, ModuleAttribute, AttributeValue, Description, TableNo, ValueNo, ActiveFlag, COALESCE(LastUpdated, GETDATE()) FROM DefaultValues_Old;

CREATE TABLE CustomField (
  FldNo INTEGER NOT NULL PRIMARY KEY,
  FldLabel VARCHAR(15) NOT NULL,
  FldDesc VARCHAR(255) NOT NULL,
  FldType SMALLINT NOT NULL,
  FldLen SMALLINT,
  ModuleKey VARCHAR(20) NOT NULL,
  SubModNo SMALLINT,
  DisplaySeqNo SMALLINT,
  LastUpdated TIMESTAMP(3) NOT NULL DEFAULT (GETDATE())
);
INSERT INTO CustomField (FldNo, FldLabel, FldDesc, FldType, FldLen, ModuleKey, SubModNo, DisplaySeqNo, LastUpdated)
  SELECT FldNo, FldLabel, FldDesc, FldType, FldLen, ModuleKey, SubModNo, DisplaySeqNo, COALESCE(LastUpdated, GETDATE()) FROM CustomField_Old;

DROP TABLE AgenContact_Old;
DROP TABLE Agency_Old;
DROP TABLE UserDefaults_Old;
DROP TABLE UserTask_Old;
DROP TABLE DefaultValues_Old;
DROP TABLE CustomField_Old;
