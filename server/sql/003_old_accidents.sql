-- Accidents written with the accident module the product had before the present one. They
-- are kept as they were, for lookups and reports; the present module never writes here. An
-- installation that started with the present module has none, and the client then hides
-- what only concerns them.

CREATE TABLE OldAccident (
  AccidentNo INTEGER NOT NULL PRIMARY KEY,
  ReportNo VARCHAR(20) NOT NULL,
  AgencyNo SMALLINT NOT NULL DEFAULT 1,
  AccidentDate TIMESTAMP(3),
  LocationDesc VARCHAR(100),
  Narrative TEXT,
  LastUpdated TIMESTAMP(3)
);

CREATE INDEX OldAccident_Report ON OldAccident (ReportNo);
