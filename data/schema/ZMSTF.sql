-- Food master, its pristine copy, portion units, classification lists and the
-- nutrient property table with its visibility settings.
--
-- A NUTRIENTS template in double braces is expanded by the generator once per nutrient property
-- row (data/seed/NutritionPropertysBase.tsv, in Jun order), {col} being the
-- property's column name, so the columns can never drift from the properties.
-- Values written as NULL become the column default (0): "no value" reads as 0
-- everywhere, and an import that carries NULL does not fail.
CREATE TABLE Dummy (ID INTEGER);

CREATE TABLE zmst (
    Code    TEXT NOT NULL COLLATE NOCASE,
    PecNo   INTEGER NOT NULL PRIMARY KEY,
    ManCD   REAL,
    Name    TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '' COLLATE NOCASE,
    D_S     INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 2,
    tou_cd  INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 9,
    zin_cd  INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 10,
    syou_cd INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 190,
    {{NUTRIENTS:{col} REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0}},
    Ref     REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Wca     REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Pn3     REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Pn6     REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE INDEX zmst_Code ON zmst (Code);
CREATE INDEX zmst_Name ON zmst (Name);

-- The foods as shipped (filled from zmst after the seeds are loaded).
CREATE TABLE Zmst2 (
    Code    TEXT NOT NULL COLLATE NOCASE,
    PecNo   INTEGER NOT NULL PRIMARY KEY,
    ManCD   REAL,
    Name    TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    D_S     INTEGER NOT NULL DEFAULT 2,
    tou_cd  INTEGER NOT NULL DEFAULT 9,
    zin_cd  INTEGER NOT NULL DEFAULT 10,
    syou_cd INTEGER NOT NULL DEFAULT 190,
    {{NUTRIENTS:{col} REAL NOT NULL DEFAULT 0}},
    Ref     REAL NOT NULL DEFAULT 0,
    Wca     REAL NOT NULL DEFAULT 0,
    Pn3     REAL NOT NULL DEFAULT 0,
    Pn6     REAL NOT NULL DEFAULT 0
);
CREATE INDEX Zmst2_Code ON Zmst2 (Code);

-- Portion units: every food has 1 = g (1 g) and 2 = kg (1000 g); user units from 3.
CREATE TABLE tan_m (
    Z_Code   TEXT COLLATE NOCASE,
    PecNo    INTEGER NOT NULL,
    tan_cd   INTEGER NOT NULL,
    tan      TEXT,
    jun      INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    jyuuryou REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE UNIQUE INDEX tan_m_Key ON tan_m (PecNo, tan_cd);

CREATE TABLE bun_m (
    jun       INTEGER NOT NULL,
    dai_cd    INTEGER NOT NULL,
    dai_name  TEXT,
    syou_cd   INTEGER NOT NULL PRIMARY KEY,
    syou_name TEXT
);

CREATE TABLE tounyou_m (
    jun    INTEGER NOT NULL,
    tou_cd INTEGER NOT NULL PRIMARY KEY,
    name   TEXT,
    name2  TEXT
);

CREATE TABLE zin_m (
    jun    INTEGER NOT NULL,
    zin_cd INTEGER NOT NULL PRIMARY KEY,
    name   TEXT,
    name2  TEXT,
    name3  TEXT
);

-- The program reads the view NutritionPropertys, which takes Visible from ColName.
CREATE TABLE NutritionPropertysBase (
    Jun     INTEGER NOT NULL,
    Col     TEXT NOT NULL UNIQUE COLLATE NOCASE,
    Name    TEXT NOT NULL,
    Format  TEXT NOT NULL,
    PName1  TEXT,
    PName2  TEXT,
    PName3  TEXT,
    PTanni  TEXT,
    Digit   INTEGER NOT NULL,
    Visible INTEGER NOT NULL DEFAULT 1
);

-- The settings window's choice of shown nutrients (survives restarts).
CREATE TABLE ColName (
    Col     TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    Visible INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 1
);

-- @after-seed
INSERT INTO Zmst2 SELECT * FROM zmst;
