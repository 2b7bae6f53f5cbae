-- The agency's custom spelling dictionary: each word once, with the user who added it and
-- when. Workstations pull it into their own word list and push the words they add.
CREATE TABLE CustomDictionary (
  Word VARCHAR(100) NOT NULL PRIMARY KEY,
  AddedBy VARCHAR(30) NOT NULL,
  DateAdded TIMESTAMP(3) NOT NULL
);
