-- Diaries and their day menus, the default library table, and the
-- calculation-base setting (user data: backed up and restored with the edition).
CREATE TABLE Dummy (ID INTEGER);

CREATE TABLE Diary (
    Code      INTEGER NOT NULL PRIMARY KEY,
    Name      TEXT,
    Mk_Date   TEXT,
    Type      INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 2,
    Parent    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    SelectDay TEXT
);

CREATE TABLE D_Ko (
    Diary   INTEGER NOT NULL,
    Day     TEXT,
    Code    INTEGER NOT NULL,
    Name    TEXT,
    Mk_date TEXT,
    Type    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 3,
    Parent  INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE INDEX D_Ko_Diary_Code ON D_Ko (Diary, Code);
CREATE INDEX D_Ko_Diary_Day ON D_Ko (Diary, Day);

CREATE TABLE D_Ry (
    Diary   INTEGER NOT NULL,
    Ko      INTEGER NOT NULL,
    sort_no INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Code    INTEGER NOT NULL,
    Meal    INTEGER,
    Name    TEXT,
    Ninzu   INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 1,
    Mk_Date TEXT,
    Rymemo  TEXT
);
CREATE INDEX D_Ry_Key ON D_Ry (Diary, Ko, Code);

CREATE TABLE D_Ry_s (
    Diary   INTEGER NOT NULL,
    Ko      INTEGER NOT NULL,
    Meal    INTEGER,
    Ry      INTEGER NOT NULL,
    sort_no INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Z_code  TEXT COLLATE NOCASE,
    PecNo   INTEGER,
    Syoumi  REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Junbi   REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Tanni   INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 1
);
CREATE INDEX D_Ry_s_Key ON D_Ry_s (Diary, Ko, Meal, Ry);
CREATE INDEX D_Ry_s_Ko ON D_Ry_s (Ko);
CREATE INDEX D_Ry_s_PecNo ON D_Ry_s (PecNo);

-- The default library a library window builds before its own is set.
CREATE TABLE Calender (
    Code    INTEGER NOT NULL PRIMARY KEY,
    Name    TEXT,
    Mk_Date TEXT,
    Type    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 2,
    Parent  INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0
);

-- One row: 1 = gross weights follow the net weight.
CREATE TABLE CalcBaseSeting (
    SyoumiBase INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 1
);
