-- Work database (pristine, empty copy; the program copies it to KTWorks.mdb at
-- every start): calculation work tables and every import staging table.
-- Staging tables hold what foreign files carry, so no column refuses NULL.
CREATE TABLE Dummy (ID INTEGER);

-- Rows of the document being calculated; Syoumi is net grams per person.
CREATE TABLE w_CalcData (
    DCode     INTEGER NOT NULL DEFAULT 0,
    DName     TEXT,
    KCode     INTEGER NOT NULL DEFAULT 0,
    KName     TEXT,
    KDay      TEXT,
    Meal      INTEGER,
    MealName  TEXT,
    RSort_no  INTEGER NOT NULL DEFAULT 0,
    RCode     INTEGER NOT NULL DEFAULT 0,
    RName     TEXT,
    ZSort_no  INTEGER NOT NULL DEFAULT 0,
    Z_Code    TEXT COLLATE NOCASE,
    PecNo     INTEGER,
    Syoumi    REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Junbi     REAL,
    TanSyoumi REAL,
    TanJunbi  REAL,
    Tanni     INTEGER
);

-- Foods whose refuse or weight-change rate changed (rates REAL: they divide).
CREATE TABLE w_chg_zai (
    Z_Code TEXT COLLATE NOCASE,
    PecNo  INTEGER NOT NULL,
    Ref    REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Wca    REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0
);

CREATE TABLE w_Grid_Ry_s (
    Diary     INTEGER,
    Ko        INTEGER,
    meal      INTEGER,
    meal_sort INTEGER,
    Ry        INTEGER,
    ry_sort   INTEGER,
    Z_code    TEXT COLLATE NOCASE,
    PecNo     INTEGER,
    z_sort    INTEGER,
    Syoumi    REAL,
    Tanni     INTEGER
);
CREATE INDEX w_Grid_Ry_s_Key ON w_Grid_Ry_s (Diary, Ko);

CREATE TABLE w_Ko_Lib_Ry (
    Ko      INTEGER NOT NULL,
    sort_no INTEGER NOT NULL DEFAULT 0,
    Code    INTEGER NOT NULL,
    Meal    INTEGER,
    Name    TEXT,
    Ninzu   INTEGER DEFAULT 1,
    Mk_Date TEXT,
    Rymemo  TEXT
);
CREATE INDEX w_Ko_Lib_Ry_Key ON w_Ko_Lib_Ry (Ko, Code);

CREATE TABLE w_Ko_Lib_Ry_s (
    Ko      INTEGER NOT NULL,
    Meal    INTEGER,
    Ry      INTEGER NOT NULL,
    sort_no INTEGER NOT NULL DEFAULT 0,
    Z_code  TEXT COLLATE NOCASE,
    PecNo   INTEGER,
    Syoumi  REAL DEFAULT 0,
    Junbi   REAL DEFAULT 0,
    Tanni   INTEGER DEFAULT 1
);
CREATE INDEX w_Ko_Lib_Ry_s_Key ON w_Ko_Lib_Ry_s (Ko, Meal, Ry);

CREATE TABLE w_D_Ry (
    Diary   INTEGER NOT NULL,
    Ko      INTEGER NOT NULL,
    sort_no INTEGER NOT NULL DEFAULT 0,
    Code    INTEGER NOT NULL,
    Meal    INTEGER,
    Name    TEXT,
    Ninzu   INTEGER DEFAULT 1,
    Mk_Date TEXT,
    Rymemo  TEXT
);
CREATE INDEX w_D_Ry_Key ON w_D_Ry (Diary, Ko, Code);

CREATE TABLE w_D_Ry_s (
    Diary   INTEGER NOT NULL,
    Ko      INTEGER NOT NULL,
    Meal    INTEGER,
    Ry      INTEGER NOT NULL,
    sort_no INTEGER NOT NULL DEFAULT 0,
    Z_code  TEXT COLLATE NOCASE,
    PecNo   INTEGER,
    Syoumi  REAL DEFAULT 0,
    Junbi   REAL DEFAULT 0,
    Tanni   INTEGER DEFAULT 1
);
CREATE INDEX w_D_Ry_s_Key ON w_D_Ry_s (Diary, Ko, Meal, Ry);

-- Drop import of foods (also the older version's food import).
CREATE TABLE inportZmst (
    Z_Code   TEXT COLLATE NOCASE,
    NewCode  TEXT COLLATE NOCASE,
    PecNo    INTEGER,
    Mancd    REAL,
    Name     TEXT COLLATE NOCASE,
    D_S      INTEGER,
    tou_cd   INTEGER,
    zin_cd   INTEGER,
    syou_cd  INTEGER,
    {{NUTRIENTS:{col} REAL DEFAULT 0}},
    Ref      REAL DEFAULT 0,
    Wca      REAL DEFAULT 0,
    Pn3      REAL DEFAULT 0,
    Pn6      REAL DEFAULT 0,
    NewPecNo INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0
);

CREATE TABLE inporttan_m (
    Z_Code   TEXT COLLATE NOCASE,
    PecNo    INTEGER,
    tan_cd   INTEGER,
    tan      TEXT,
    jun      INTEGER,
    jyuuryou REAL DEFAULT 0,
    NewPecNo INTEGER
);

-- Dish, menu and person file imports.
CREATE TABLE FileIn_Ry_Lib (
    Code INTEGER, Name TEXT, Ninzu INTEGER, kijun REAL, Rymemo TEXT, MK_date TEXT,
    Type INTEGER, Parent INTEGER
);
CREATE TABLE FileIn_Ry_Lib_s (
    Ry INTEGER, sort_no INTEGER, PecNo INTEGER, Z_code TEXT COLLATE NOCASE,
    ZaiName TEXT COLLATE NOCASE, Syoumi REAL, Junbi REAL, Tanni INTEGER, NewPecNo INTEGER
);
CREATE TABLE FileIn_Ko_Lib (
    Code INTEGER, Name TEXT, MK_date TEXT, Type INTEGER, Parent INTEGER
);
CREATE TABLE FileIn_Ko_Lib_Ry (
    Ko INTEGER, sort_no INTEGER, Meal INTEGER, Code INTEGER, Name TEXT, Ninzu INTEGER,
    Rymemo TEXT, MK_date TEXT
);
CREATE TABLE FileIn_Ko_Lib_Ry_s (
    Ko INTEGER, Meal INTEGER, Ry INTEGER, sort_no INTEGER, PecNo INTEGER,
    Z_code TEXT COLLATE NOCASE, ZaiName TEXT COLLATE NOCASE, Syoumi REAL, Junbi REAL,
    Tanni INTEGER, NewPecNo INTEGER
);
CREATE TABLE FileIn_Parson (
    Code INTEGER, Name TEXT, MK_date TEXT, Type INTEGER, Parent INTEGER
);
CREATE TABLE FileIn_ParsonalData (
    Parson INTEGER, UserOriginal INTEGER, age REAL, sex INTEGER, mens INTEGER, preg INTEGER,
    tall REAL, weight REAL, ActivityLevel INTEGER, memo TEXT, SetConst INTEGER,
    NutritionType INTEGER, GoalWeight REAL, SetBMS INTEGER, CalcType INTEGER, BMS REAL,
    IncWeight REAL, SetStoreUp INTEGER, StoreUp REAL, Activity REAL,
    IBPercent INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 100
);
CREATE TABLE FileIn_NutritionIB (
    Parson INTEGER, Nutrition TEXT COLLATE NOCASE, EAR REAL, RDA REAL, AI REAL, UL REAL,
    DG REAL, GoalUL REAL
);
CREATE TABLE FileIn_NutritionIS (
    Parson INTEGER, Nutrition TEXT COLLATE NOCASE, IBase REAL, ILimit REAL
);
CREATE TABLE FileIn_Diary (
    Code INTEGER, Name TEXT, MK_date TEXT, Type INTEGER, SelectDay TEXT, Parent INTEGER
);
CREATE TABLE FileIn_D_Ko (
    Diary INTEGER, Code INTEGER, Day TEXT, Type INTEGER, MK_date TEXT, Parent INTEGER
);
CREATE TABLE FileIn_D_Ry (
    Diary INTEGER, Ko INTEGER, sort_no INTEGER, Meal INTEGER, Code INTEGER, Name TEXT,
    Ninzu INTEGER, Rymemo TEXT, MK_date TEXT
);
CREATE TABLE FileIn_D_Ry_s (
    Diary INTEGER, Ko INTEGER, Meal INTEGER, Ry INTEGER, sort_no INTEGER, PecNo INTEGER,
    Z_code TEXT COLLATE NOCASE, ZaiName TEXT COLLATE NOCASE, Syoumi REAL, Junbi REAL,
    Tanni INTEGER
);

-- The older version's data.
CREATE TABLE inportRy_Lib (
    Code INTEGER, OldCode TEXT, Name TEXT, Ninzu INTEGER, Mk_date TEXT, Type INTEGER,
    Parent INTEGER, OldParent TEXT, Rymemo TEXT
);
CREATE TABLE inportRy_Lib_s (
    Ry INTEGER, OldCode TEXT, sort_no INTEGER, Z_code TEXT COLLATE NOCASE,
    NewZ_Code TEXT COLLATE NOCASE, PecNo INTEGER, Syoumi REAL, Junbi REAL, Tanni INTEGER
);
CREATE TABLE inportKo_Lib (
    Code INTEGER, OldCode TEXT, Name TEXT, Mk_date TEXT, Type INTEGER, Parent INTEGER,
    OldParent TEXT, OldDay TEXT
);
CREATE TABLE inportKo_Lib_Ry (
    OldCode TEXT, Ko INTEGER, Meal INTEGER, Code INTEGER, sort_no INTEGER, Name TEXT,
    Ninzu INTEGER, Mk_Date TEXT, Rymemo TEXT
);
CREATE TABLE inportKo_Lib_Ry_s (
    OldCode TEXT, Ko INTEGER, Meal INTEGER, Ry INTEGER, sort_no INTEGER,
    Z_code TEXT COLLATE NOCASE, NewZ_code TEXT COLLATE NOCASE, PecNo INTEGER, Syoumi REAL,
    Junbi REAL, Tanni INTEGER
);
CREATE TABLE inportParson (
    Code INTEGER, OldCode TEXT, Name TEXT, Mk_date TEXT, Type INTEGER, Parent INTEGER,
    Diary INTEGER
);
CREATE TABLE inportParsonalData (
    OldCode TEXT, Parson INTEGER, age REAL, sex INTEGER, ActivityLevel INTEGER, tall REAL,
    weight REAL, preg INTEGER, mens INTEGER, memo TEXT, UserOriginal INTEGER, SetConst INTEGER,
    SetGoalWeight INTEGER, GoalWeight REAL, SetBMS INTEGER, BMS REAL, IncWeight REAL,
    SetStoreUp INTEGER, StoreUp REAL, Activity REAL
);

-- The catering system's data (codes kept as text: leading zeros matter).
CREATE TABLE InportZai (
    syoku_cd TEXT, ManCD REAL, NewZ_Code TEXT COLLATE NOCASE, PecNo INTEGER, goods_cd TEXT,
    name TEXT, bun_cd INTEGER, gun_cd4 INTEGER, gun_cd6 INTEGER, tou_cd INTEGER, zin_cd INTEGER,
    tori_cd TEXT,
    ene REAL, wa REAL, pro REAL, lip REAL, car REAL, ash REAL, na REAL, k REAL, ca REAL, mg REAL,
    p REAL, fe REAL, zn REAL, cu REAL, mn REAL, ret REAL, caro REAL, va REAL, vd REAL, ve REAL,
    vk REAL, vb1 REAL, vb2 REAL, nai REAL, vb6 REAL, vb12 REAL, ya REAL, pan REAL, vc REAL,
    sfat REAL, ufat REAL, pfat REAL, col REAL, sdf REAL, idf REAL, tdf REAL, nacl REAL,
    haiki REAL, ap REAL, fib REAL
);
CREATE TABLE Inportry_cab (
    code INTEGER, cab_name TEXT, NewCode INTEGER, Parent INTEGER
);
CREATE TABLE Inportry (
    code INTEGER, ry_no INTEGER, ry_link_cd INTEGER, name TEXT, ninzu INTEGER, com TEXT,
    NewCode INTEGER, NewRy_no INTEGER
);
CREATE TABLE Inportry_s (
    code INTEGER, ry_link_cd INTEGER, ry_no INTEGER, ry_mei_no INTEGER, syoku_cd TEXT,
    goods_cd TEXT, zai_name TEXT, jyunbi REAL, tan_cd INTEGER, syoumi REAL,
    NewParentCode INTEGER, NewRyCD INTEGER, NewZ_Code TEXT COLLATE NOCASE, PecNo INTEGER,
    NewManCD REAL
);
CREATE TABLE Inportko_cab (
    code INTEGER, cab_name TEXT, NewCode INTEGER, Parent INTEGER
);
CREATE TABLE Inportko (
    code INTEGER, ko_no INTEGER, name TEXT, NewCode INTEGER, NewKo_no INTEGER
);
CREATE TABLE Inportko_ryouri (
    code INTEGER, ko_no INTEGER, ry_link_cd INTEGER, ry_no INTEGER, meal_no INTEGER, name TEXT,
    ninzu INTEGER, rymemo TEXT, NewParentCode INTEGER, NewKoCode INTEGER, NewRy_no INTEGER,
    NewSort_no INTEGER
);
CREATE TABLE Inportko_ryouri_s (
    code INTEGER, ko_no INTEGER, ry_link_cd INTEGER, meal_no INTEGER, ry_no INTEGER,
    ry_mei_no INTEGER, syoku_cd TEXT, goods_cd TEXT, zai_name TEXT, jyunbi REAL, tan_cd INTEGER,
    syoumi REAL, NewParentCD INTEGER, NewKoCD INTEGER, NewRy_no INTEGER,
    NewZ_Code TEXT COLLATE NOCASE, PecNo INTEGER, NewManCD REAL
);
CREATE TABLE InportSyokusyu (
    sy_code INTEGER, syusyoku_cd INTEGER, Name TEXT, NewCode INTEGER, NewParent INTEGER
);
CREATE TABLE Inportsy_kondate (
    NewDiaryCD INTEGER, NewKoCD INTEGER, sy_code INTEGER, syusyoku_cd INTEGER, nen INTEGER,
    tuki INTEGER, hi INTEGER, Day TEXT, Mk_date TEXT
);
CREATE TABLE Inportsy_ryouri (
    sy_code INTEGER, syusyoku_cd INTEGER, nen INTEGER, tuki INTEGER, hi INTEGER, meal_no INTEGER,
    ry_no INTEGER, name TEXT, ninzu INTEGER, com TEXT, NewDiaryCD INTEGER, NewKoCD INTEGER,
    NewRy_no INTEGER, NewSort_no INTEGER
);
CREATE TABLE Inportsy_ryouri_s (
    NewDiaryCD INTEGER, NewKoCD INTEGER, NewRy_no INTEGER, sy_code INTEGER, syusyoku_cd INTEGER,
    ry_link_cd INTEGER, nen INTEGER, tuki INTEGER, hi INTEGER, meal_no INTEGER, ry_no INTEGER,
    ry_mei_no INTEGER, syoku_cd TEXT, zai_name TEXT, jyunbi REAL, tan_cd INTEGER, syoumi REAL,
    NewZ_Code TEXT COLLATE NOCASE, PecNo INTEGER, NewManCD REAL
);
CREATE TABLE Inportsyoku_su (
    NewDiaryCD INTEGER, sy_code INTEGER, syusyoku_cd INTEGER, ky_taisyou INTEGER, nen INTEGER,
    tuki INTEGER, hi INTEGER, meal_no INTEGER, count REAL
);
