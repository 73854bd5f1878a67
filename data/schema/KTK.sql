-- Menu library (user data) and the meal list.
CREATE TABLE Dummy (ID INTEGER);

CREATE TABLE Ko_Lib (
    Code    INTEGER NOT NULL PRIMARY KEY,
    Name    TEXT,
    Mk_Date TEXT,
    Type    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 3,
    Parent  INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0
);

-- Dish codes are unique within a menu by intent, but the older version's
-- import numbers them by a formula that can collide, so the index is not unique.
CREATE TABLE Ko_Lib_Ry (
    Ko      INTEGER NOT NULL,
    sort_no INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Code    INTEGER NOT NULL,
    Meal    INTEGER,
    Name    TEXT,
    Ninzu   INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 1,
    Mk_Date TEXT,
    Rymemo  TEXT
);
CREATE INDEX Ko_Lib_Ry_Key ON Ko_Lib_Ry (Ko, Code);

CREATE TABLE Ko_Lib_Ry_s (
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
CREATE INDEX Ko_Lib_Ry_s_Key ON Ko_Lib_Ry_s (Ko, Meal, Ry);
CREATE INDEX Ko_Lib_Ry_s_PecNo ON Ko_Lib_Ry_s (PecNo);

-- Meal codes run 1..N in Sort_No order: editors use list position and code alike.
CREATE TABLE Meal (
    Code    INTEGER NOT NULL PRIMARY KEY,
    Name    TEXT NOT NULL,
    Sort_No INTEGER NOT NULL
);
