-- Link catalogue: every table the program names, with the data file holding
-- it. The generator fills it from the other schema scripts (every table of
-- each data file except Dummy), so it cannot drift from them.
CREATE TABLE Tables (
    TableName TEXT NOT NULL COLLATE NOCASE,
    LinkName  TEXT NOT NULL UNIQUE COLLATE NOCASE,
    DBName    TEXT NOT NULL
);
