-- Dietary reference intakes, energy requirement tables and the reference-intake
-- property table with its visibility settings.
--
-- The INTAKE_TABLES template in double braces is expanded once per reference-intake property after
-- the first (energy, which has the table Ene), {col} being its column name:
-- each property has a table of that name.
CREATE TABLE Dummy (ID INTEGER);

-- The program reads the view IBNutritionPropertys, which takes Visible from IBColName.
-- EAR..GoalUL are kind codes; DG is the kind of the dietary goal
-- (0 one value, 1 less than, 2 at least, 3 range, 4 at most).
CREATE TABLE IBNutritionPropertysBase (
    Jun       INTEGER NOT NULL,
    Col       TEXT NOT NULL UNIQUE COLLATE NOCASE,
    eqNpCol   TEXT NOT NULL COLLATE NOCASE,
    ForEnergy REAL NOT NULL DEFAULT 0,
    Name      TEXT NOT NULL,
    Format    TEXT NOT NULL,
    PName1    TEXT,
    PName2    TEXT,
    PName3    TEXT,
    PTanni    TEXT,
    Digit     INTEGER NOT NULL,
    Visible   INTEGER NOT NULL DEFAULT 1,
    EAR       INTEGER NOT NULL DEFAULT 0,
    RDA       INTEGER NOT NULL DEFAULT 0,
    AI        INTEGER NOT NULL DEFAULT 0,
    UL        INTEGER NOT NULL DEFAULT 0,
    GoalUL    INTEGER NOT NULL DEFAULT 0,
    DG        INTEGER NOT NULL DEFAULT 0,
    PregCalc  INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IBColName (
    Col     TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    Visible INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 1
);

-- Reference intakes. Age bands are inclusive at both ends, in years (infants
-- in months/100). preg: 0 base row, 1-3 pregnancy, 4 lactation, 5 menstruation
-- (mens = 1). Stage and menstruation rows hold what they add to the band's base row.
{{INTAKE_TABLES:CREATE TABLE {col} (
    older_min REAL NOT NULL,
    older_max REAL NOT NULL,
    Sex       INTEGER NOT NULL,
    mens      INTEGER NOT NULL DEFAULT 0,
    preg      INTEGER NOT NULL DEFAULT 0,
    EAR       REAL NOT NULL DEFAULT 0,
    RDA       REAL NOT NULL DEFAULT 0,
    AI        REAL NOT NULL DEFAULT 0,
    UL        REAL NOT NULL DEFAULT 0,
    DG        REAL NOT NULL DEFAULT 0,
    GoalUL    REAL NOT NULL DEFAULT 0
);}}

-- Estimated energy requirement (kcal/day). Preg 1-4: exactly one addition row
-- per stage, added whatever the band.
CREATE TABLE Ene (
    older_min     REAL NOT NULL,
    older_max     REAL NOT NULL,
    Sex           INTEGER NOT NULL,
    activityLevel INTEGER NOT NULL,
    Preg          INTEGER NOT NULL DEFAULT 0,
    ene           REAL NOT NULL DEFAULT 0
);

-- Activity levels offered per age band: 0 = I, 1 = II, 2 = III.
CREATE TABLE ActLevel (
    ActivityLevel INTEGER NOT NULL,
    Oldermin      REAL NOT NULL,
    Oldermax      REAL NOT NULL,
    AVmin         REAL NOT NULL DEFAULT 0,
    AVmax         REAL NOT NULL DEFAULT 0,
    Combo         TEXT NOT NULL,
    caption       TEXT
);

CREATE TABLE ActivityLevel (
    older_min     REAL NOT NULL,
    older_max     REAL NOT NULL,
    activityLevel INTEGER NOT NULL,
    Val           REAL NOT NULL
);

CREATE TABLE BMStandardVal (
    older_min REAL NOT NULL,
    older_max REAL NOT NULL,
    Sex       INTEGER NOT NULL,
    BMBase    REAL NOT NULL,
    Val       REAL NOT NULL
);

CREATE TABLE IncWeight (
    older_min REAL NOT NULL,
    older_max REAL NOT NULL,
    Sex       INTEGER NOT NULL,
    Val       REAL NOT NULL
);

CREATE TABLE StoreUpEnergy (
    older_min REAL NOT NULL,
    older_max REAL NOT NULL,
    Sex       INTEGER NOT NULL,
    UpEnergy  REAL NOT NULL,
    DeEnergy  REAL NOT NULL
);

-- Standard weight = a * height(cm) - b (school ages).
CREATE TABLE BaseWeightC (
    older_min REAL NOT NULL,
    older_max REAL NOT NULL,
    Sex       INTEGER NOT NULL,
    a         REAL NOT NULL,
    b         REAL NOT NULL
);
