-- Every table whose rows are saved under the LastUpdated stamp check holds a stamp in every
-- row: a row without one takes its creation time (DateEntered where the table keeps it,
-- else the time of this step), and new rows take the time of their insertion unless the
-- writer gives one. SQLite cannot change a column in place, so its form of this step
-- rebuilds the tables (006_stamps.sqlite.sql).

UPDATE Agency SET LastUpdated = COALESCE(DateEntered, GETDATE()) WHERE LastUpdated IS NULL;
ALTER TABLE Agency ALTER COLUMN LastUpdated SET DEFAULT GETDATE();
ALTER TABLE Agency ALTER COLUMN LastUpdated SET NOT NULL;

UPDATE AgenContact SET LastUpdated = GETDATE() WHERE LastUpdated IS NULL;
ALTER TABLE AgenContact ALTER COLUMN LastUpdated SET DEFAULT GETDATE();
ALTER TABLE AgenContact ALTER COLUMN LastUpdated SET NOT NULL;

UPDATE UserDefaults SET LastUpdated = GETDATE() WHERE LastUpdated IS NULL;
ALTER TABLE UserDefaults ALTER COLUMN LastUpdated SET DEFAULT GETDATE();
ALTER TABLE UserDefaults ALTER COLUMN LastUpdated SET NOT NULL;

UPDATE UserTask SET LastUpdated = COALESCE(DateEntered, GETDATE()) WHERE LastUpdated IS NULL;
ALTER TABLE UserTask ALTER COLUMN LastUpdated SET DEFAULT GETDATE();
ALTER TABLE UserTask ALTER COLUMN LastUpdated SET NOT NULL;

UPDATE DefaultValues SET LastUpdated = GETDATE() WHERE LastUpdated IS NULL;
ALTER TABLE DefaultValues ALTER COLUMN LastUpdated SET DEFAULT GETDATE();
ALTER TABLE DefaultValues ALTER COLUMN LastUpdated SET NOT NULL;

UPDATE CustomField SET LastUpdated = GETDATE() WHERE LastUpdated IS NULL;
ALTER TABLE CustomField ALTER COLUMN LastUpdated SET DEFAULT GETDATE();
ALTER TABLE CustomField ALTER COLUMN LastUpdated SET NOT NULL
