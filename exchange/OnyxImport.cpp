/*
 * Imports catering foods, dishes and menus into the master and the libraries, through staging
 * tables filled from the import schema. InportZai stages the foods not yet in the master and gives
 * each a free code from 20000 and a new serial number. ConvZai then matches staged foods by name
 * to existing ones and adds only the rest. mapFoods resolves the food of each dish or menu
 * ingredient row against those staged foods. InportRyCab and InportKoCab copy folders, dishes or
 * menus and their rows, renumber them under a new root folder and write the library tables;
 * mapFoods reads the temp tables InportZaiRefused and InportZaiMatched, so InportZai and ConvZai
 * must run first.
 */
#include "exchange/OnyxImport.h"

#include "core/database/ForeignValues.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace zz {

namespace {

// Zmst column <- staging column of the catering foods.
const char* const kZaiMap[][2] = {
    {"Name", "name"}, {"syou_cd", "bun_cd"}, {"tou_cd", "tou_cd"}, {"zin_cd", "zin_cd"}, {"Ene", "ene"},
    {"Wat", "wa"}, {"Pro", "pro"}, {"Lip", "lip"}, {"Car", "car"}, {"Ash", "ash"}, {"Nat", "na"}, {"Kal", "k"},
    {"Cal", "ca"}, {"Mag", "mg"}, {"Pho", "p"}, {"Iro", "fe"}, {"Zin", "zn"}, {"Cop", "cu"}, {"Man", "mn"},
    {"Ret", "ret"}, {"Caa", "caro"}, {"ERe", "va"}, {"ViD", "vd"}, {"ToA", "ve"}, {"ViK", "vk"}, {"VB1", "vb1"},
    {"VB2", "vb2"}, {"Nia", "nai"}, {"VB6", "vb6"}, {"B12", "vb12"}, {"Fol", "ya"}, {"Pan", "pan"}, {"ViC", "vc"},
    {"Sat", "sfat"}, {"Mon", "ufat"}, {"Pol", "pfat"}, {"Cho", "col"}, {"Sol", "sdf"}, {"Ins", "idf"},
    {"Tot", "tdf"}, {"ESa", "nacl"}, {"Ref", "haiki"}};

// Master columns the catering data has no value for; ConvZai writes 0 into each of them for every
// food it adds.
const char* const kZeroColumns[] = {"Ami", "Tri", "Iod", "Sel", "Chr", "Mol", "Cab", "Cry",
                                    "BCa", "ToB", "ToG", "ToD", "Bio", "Pn3", "Pn6"};

// The values InportZai copies besides the codes and classification.
const char* const kZaiValues[] = {"ene", "wa",  "pro",  "ap",  "lip", "car", "fib", "ash", "na",   "k",
                                  "ca",  "mg",  "p",    "fe",  "zn",  "cu",  "mn",  "ret", "caro", "va",
                                  "vd",  "ve",  "vk",   "vb1", "vb2", "nai", "vb6", "vb12", "ya",  "pan",
                                  "vc",  "sfat", "ufat", "pfat", "col", "sdf", "idf", "tdf", "nacl", "haiki"};

// Converts UTF-8 literals, which the Japanese progress labels need.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Names a table of the attached import database, qualified the way ImportContext::Imp does it.
QString imp(const char* table)
{
    return ImportContext::Imp(u(table));
}

// Builds a step's failure log line, e.g. step "InportRyCab" with "GetNewCD" gives
// TConvFrm.InportRyCab-"GetNewCD"ExecuteErr!!.
QString stepLine(const char* step, const char* name)
{
    return QStringLiteral("TConvFrm.%1-\"%2\"ExecuteErr!!").arg(QString::fromLatin1(step), QString::fromLatin1(name));
}

// Catering foods left out for a value out of its bound: the ingredient rows
// that use them are left out as unresolved, never mapped to another food.
const char* const kRefused = "temp.InportZaiRefused";

// Catering foods matched by name to a food of the master: mapping rows only.
const char* const kMatched = "temp.InportZaiMatched";

} // namespace

// Stages the foods, records the ones left out for their bounds, then numbers the remaining staged
// rows one by one in rowid order.
bool OnyxImport::InportZai()
{
    const QString err = QStringLiteral("TConvFrm.ImportZai.ReadWriteErr!!");
    QStringList values;
    for (const char* v : kZaiValues)
        values << QString::fromLatin1(v);
    // The first arg fills %1 to %4 and the second fills %5, the name length limit. A food whose
    // rendered NewZaiCode and whose name both match one master row is not staged at all.
    const QString vals = values.join(QStringLiteral(", "));
    if (!c.Exec(QStringLiteral("INSERT INTO InportZai (syoku_cd, ManCD, NewZ_Code, name, bun_cd, gun_cd4, gun_cd6, tou_cd, "
                               "zin_cd, tori_cd, %1) SELECT %2, ManCode, %3, substr(name, 1, %5), bun_cd, gun_cd4, gun_cd6, tou_cd, zin_cd, "
                               "tori_cd, %1 FROM %4 m WHERE NOT EXISTS (SELECT 1 FROM Zmst z WHERE z.Code = %3 "
                               "AND z.Name = m.name) ORDER BY rowid")
                    .arg(vals, ImportContext::CodeText(QStringLiteral("syoku_cd")),
                         ImportContext::CodeText(QStringLiteral("m.NewZaiCode"), 5), imp("InportZai_m"))
                    .arg(foreign::kFoodNameChars),
                err))
        return false;
    // Also drops staged foods whose code is already held by a row of Zmst2 with a name.
    if (!c.Exec(QStringLiteral("DELETE FROM InportZai WHERE NewZ_Code IN (SELECT Code FROM Zmst2 WHERE Name <> '')"), err))
        return false;
    // The refused table is emptied first, so it lists only the foods left out by this run.
    // LeaveOutOf is handed the statement that copies their syoku_cd into it, so mapFoods can later
    // unresolve the rows that use them.
    if (!c.Exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS InportZaiRefused (syoku_cd)"), err)
        || !c.Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(kRefused)), err)
        || !c.LeaveOutOf(QStringLiteral("InportZai"), QStringLiteral("InportZai_m"), QStringLiteral("InportZai"), {},
                         QStringLiteral("INSERT INTO ") + QLatin1String(kRefused)
                           + QStringLiteral(" (syoku_cd) SELECT syoku_cd FROM InportZai WHERE %1")))
        return false;
    try {
        const db::RowSet rows = c.Con().query(QStringLiteral("SELECT rowid FROM InportZai ORDER BY rowid"));
        c.SetProgress(u("材料データコピー中"), rows.count());
        // Codes are searched upward from 20000, and n is kept across rows, so the codes given out
        // are distinct and increasing. With 20000 and 20001 taken, the first row gets 20002 and
        // the search for the second starts at 20003.
        qint64 n = 20000;
        for (int r = 0; r < rows.count(); ++r) {
            // One count query per candidate code; the loop stops at the first code absent from
            // Zmst.
            while (c.Con().scalar(QStringLiteral("SELECT count(*) FROM Zmst WHERE Code = ?1"), {QString::number(n)}).toInt() > 0)
                ++n;
            // When no serial number can be had, the whole step fails with its log line.
            const std::optional<qint32> pec = c.NewPecNo();
            if (!pec) {
                c.Log(err);
                return false;
            }
            // Overwrites the NewZ_Code the insert set, for every staged row; ConvZai later
            // replaces it again for rows matched by name.
            c.Con().execute(QStringLiteral("UPDATE InportZai SET NewZ_Code = ?1, PecNo = ?2 WHERE rowid = ?3"),
                            {QString::number(n), *pec, rows.value(r, 0)});
            ++n;
            c.StepProgress();
        }
    } catch (const db::DbError&) {
        c.Log(err);
        return false;
    }
    return true;
}

// A name shared by several master foods maps to the one with the smallest PecNo, because SQLite
// takes the bare Code from the row holding min(PecNo). Each new food gets D_S 2 when ap is above 0
// and 1 otherwise, plus a single unit row of 1 g. w_chg_zai then gets a row for every food in
// Zmst, with Ref cast to an integer. The && chain stops at the first failed statement.
bool OnyxImport::ConvZai()
{
    const QString err = QStringLiteral("TConvFrm.ConvZai.ReadWriteErr!!");
    // Staged rows not matched by name; only these are added to Zmst and tan_m.
    const QString fresh = QStringLiteral("rowid NOT IN (SELECT rid FROM %1)").arg(QLatin1String(kMatched));
    QStringList zmstCols, stagingCols;
    for (const auto& m : kZaiMap) {
        zmstCols << QString::fromLatin1(m[0]);
        stagingCols << QString::fromLatin1(m[1]);
    }
    QStringList zeros;
    for (const char* z : kZeroColumns)
        zeros << QString::fromLatin1(z);
    // One literal 0 per zero column, lined up with the column list: the 15 names give "0, 0, ...,
    // 0" with 15 values.
    const QString zeroValues = QStringLiteral("0").repeated(1) + QStringLiteral(", 0").repeated(int(zeros.size()) - 1);
    // A name match is recorded (code and serial number of that food) and the
    // row kept for the mapping, but it is not added to the master.
    return c.Exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS InportZaiMatched (rid INTEGER PRIMARY KEY)"), err)
        && c.Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(kMatched)), err)
        && c.Exec(QStringLiteral("INSERT INTO %1 (rid) SELECT s.rowid FROM InportZai s "
                                 "WHERE s.name <> '' AND EXISTS (SELECT 1 FROM Zmst z WHERE z.Name = s.name)")
                      .arg(QLatin1String(kMatched)),
                  err)
        && c.Exec(QStringLiteral("UPDATE InportZai AS s SET NewZ_Code = z.Code, PecNo = z.PecNo FROM "
                                 "(SELECT Name, Code, min(PecNo) AS PecNo FROM Zmst WHERE Name <> '' GROUP BY Name) z "
                                 "WHERE z.Name = s.name"),
                  err)
        && c.Exec(QStringLiteral("INSERT INTO Zmst (Code, PecNo, %1, D_S, %2) SELECT NewZ_Code, PecNo, %3, "
                                 "CASE WHEN ap > 0 THEN 2 ELSE 1 END, %4 FROM InportZai WHERE %5 ORDER BY rowid")
                      .arg(zmstCols.join(QStringLiteral(", ")), zeros.join(QStringLiteral(", ")),
                           stagingCols.join(QStringLiteral(", ")), zeroValues, fresh),
                  err)
        && c.Exec(QStringLiteral("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) "
                                 "SELECT NewZ_Code, PecNo, 1, 'g', 1, 1 FROM InportZai WHERE %1 ORDER BY rowid")
                      .arg(fresh),
                  err)
        // Wca too: the recalculation's weight-change factor needs it.
        && c.Exec(QStringLiteral("INSERT INTO w_chg_zai (Z_Code, PecNo, Ref, Wca) "
                                 "SELECT Code, PecNo, CAST(Ref AS INTEGER), Wca FROM Zmst"),
                  err);
}

// Resolves the ingredient rows of table in order. First, a row whose syoku_cd names a staged food
// that was not name-matched takes that food's code, serial number, ManCD and goods_cd, keeping its
// own goods_cd when the food has none. Next, a still unresolved row of a name-matched food takes
// the matched code only when its fallback code is not a master food. Then the fallback fills every
// row still unresolved. Every row whose code is in Zmst then takes the master's smallest PecNo and
// its ManCD. Last, rows of refused foods lose code and PecNo, so the library inserts skip them.
bool OnyxImport::mapFoods(const QString& table, const QString& logLine)
{
    // Quoted so the name can go straight into the SQL.
    const QString t = ImportContext::Q(table);
    const QString matched = QStringLiteral("(SELECT rid FROM %1)").arg(QLatin1String(kMatched));
    // Last five characters of the old code: "1201001" gives "01001".
    const QString fallback = QStringLiteral("substr(s.syoku_cd, -5)");
    return c.Exec(QStringLiteral("UPDATE %1 AS s SET NewZ_Code = z.NewZ_Code, PecNo = z.PecNo, NewManCD = z.ManCD, "
                                 "goods_cd = COALESCE(z.goods_cd, s.goods_cd) FROM InportZai z "
                                 "WHERE z.syoku_cd = s.syoku_cd AND z.rowid NOT IN %2")
                      .arg(t, matched),
                  logLine)
        // Matched by name: the composition-table number first, when it names a food.
        && c.Exec(QStringLiteral("UPDATE %1 AS s SET NewZ_Code = z.NewZ_Code, PecNo = z.PecNo FROM InportZai z "
                                 "WHERE s.NewZ_Code IS NULL AND z.syoku_cd = s.syoku_cd AND z.rowid IN %2 "
                                 "AND NOT EXISTS (SELECT 1 FROM Zmst m WHERE m.Code = %3)")
                      .arg(t, matched, fallback),
                  logLine)
        && c.Exec(QStringLiteral("UPDATE %1 AS s SET NewZ_Code = %2, NewManCD = 0 WHERE s.NewZ_Code IS NULL").arg(t, fallback),
                  logLine)
        && c.Exec(QStringLiteral("UPDATE %1 AS s SET PecNo = z.PecNo, NewManCD = z.ManCD FROM "
                                 "(SELECT Code, min(PecNo) AS PecNo, ManCD FROM Zmst GROUP BY Code) z "
                                 "WHERE z.Code = s.NewZ_Code")
                      .arg(t),
                  logLine)
        && c.Exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS InportZaiRefused (syoku_cd)"), logLine)
        && c.Exec(QStringLiteral("UPDATE %1 SET NewZ_Code = NULL, PecNo = NULL WHERE syoku_cd IN (SELECT syoku_cd FROM %2)")
                      .arg(t, QLatin1String(kRefused)),
                  logLine);
}

// Copies folders, dishes and dish rows into staging, renumbers them after a newly allocated root
// folder, resolves foods, then writes Ry_Lib and Ry_Lib_s. Names are cut to 20 characters and
// jyunbi is multiplied by tan_jyuuryou, so every staged row uses unit 1.
bool OnyxImport::InportRyCab()
{
    // One timestamp shared by every library row this step writes.
    const QString now = ImportContext::Now();
    if (!c.Exec(QStringLiteral("INSERT INTO Inportry_cab (code, cab_name) SELECT code, substr(cab_name, 1, 20) FROM %1 "
                               "ORDER BY rowid")
                    .arg(imp("ry_cab")),
                stepLine("InportRyCab", "Insert Ry_Cab"))
        || !c.Exec(QStringLiteral("INSERT INTO Inportry (code, ry_no, ry_link_cd, name, ninzu, com, NewCode, NewRy_no) "
                                  "SELECT code, ry_no, ry_link_cd, substr(name, 1, 20), ninzu, com, 0, 0 FROM %1 ORDER BY rowid")
                       .arg(imp("ry")),
                   stepLine("InportRyCab", "Insert Inportry"))
        || !c.Exec(QStringLiteral("INSERT INTO Inportry_s (code, ry_link_cd, ry_no, ry_mei_no, syoku_cd, goods_cd, zai_name, "
                                  "jyunbi, tan_cd, syoumi, NewParentCode, NewRyCD) SELECT code, ry_link_cd, ry_no, ry_mei_no, "
                                  "%1, goods_cd, zai_name, jyunbi * tan_jyuuryou, 1, syoumi, 0, 0 FROM %2 ORDER BY rowid")
                       .arg(ImportContext::CodeText(QStringLiteral("syoku_cd")), imp("ry_s")),
                   stepLine("InportRyCab", "Insert Inportry_s")))
        return false;
    // A dish out of its bounds goes with its rows; a row out of its bounds alone.
    if (!c.LeaveOutOf(QStringLiteral("InportRyCab"), QStringLiteral("ry"), QStringLiteral("Inportry"), {},
                      QStringLiteral("DELETE FROM Inportry_s WHERE EXISTS (SELECT 1 FROM Inportry WHERE Inportry.code = "
                                   "Inportry_s.code AND Inportry.ry_no = Inportry_s.ry_no AND %1)"))
        || !c.LeaveOutOf(QStringLiteral("InportRyCab"), QStringLiteral("ry_s"), QStringLiteral("Inportry_s")))
        return false;
    // The root folder code comes from NextCode; a failure there is logged under GetNewCD.
    qint64 folder = 0;
    if (!c.NextCode(QStringLiteral("Ry_Lib"), 16, folder, stepLine("InportRyCab", "GetNewCD")))
        return false;
    // Folder codes start two past the root, and dish codes continue from the same counter. With
    // root 100 and two folders, the folders get 102 and 103 and the first dish gets 104.
    qint64 n = folder + 2;
    try {
        // Folders are numbered in staging order and all hang under the root folder.
        const db::RowSet cabs = c.Con().query(QStringLiteral("SELECT rowid FROM Inportry_cab ORDER BY rowid"));
        c.SetProgress(u("料理キャビネットコード再設定"), cabs.count());
        for (int r = 0; r < cabs.count(); ++r) {
            c.Con().execute(QStringLiteral("UPDATE Inportry_cab SET NewCode = ?1, Parent = ?2 WHERE rowid = ?3"),
                            {n++, folder, cabs.value(r, 0)});
            c.StepProgress();
        }
        const db::RowSet dishes = c.Con().query(QStringLiteral("SELECT rowid FROM Inportry ORDER BY rowid"));
        c.SetProgress(u("料理コード再設定"), dishes.count());
        for (int r = 0; r < dishes.count(); ++r) {
            c.Con().execute(QStringLiteral("UPDATE Inportry SET NewRy_no = ?1 WHERE rowid = ?2"), {n++, dishes.value(r, 0)});
            c.StepProgress();
        }
    } catch (const db::DbError&) {
        c.Log(stepLine("InportRyCab", "GetNewCD"));
        return false;
    }
    // Foods are mapped before the inserts, which keep only rows with a PecNo. A dish takes the
    // first folder with its old code, and without one stays NULL and lands under the root. A dish
    // row takes its numbers from the first dish with the same code and ry_no, since SQLite's bare
    // columns come from the min(rowid) row.
    if (!mapFoods(QStringLiteral("Inportry_s"), stepLine("InportRyCab", "Update Inportry_s ZaiCode"))
        || !c.Exec(QStringLiteral("UPDATE Inportry AS d SET NewCode = (SELECT b.NewCode FROM Inportry_cab b "
                                  "WHERE b.code = d.code ORDER BY b.rowid LIMIT 1)"),
                   stepLine("InportRyCab", "Update Inportry.code"))
        || !c.Exec(QStringLiteral("UPDATE Inportry_s AS s SET NewParentCode = d.NewCode, NewRyCD = d.NewRy_no FROM "
                                  "(SELECT code, ry_no, NewCode, NewRy_no, min(rowid) FROM Inportry GROUP BY code, ry_no) d WHERE d.code = s.code AND d.ry_no = s.ry_no"),
                   stepLine("InportRyCab", "Update Inportry_s")))
        return false;
    // The root folder is written first with Type 1 and Parent 0, the same type the folders get.
    // Dishes get Type 4, with Rymemo 'a' when com is NULL. Dish rows lacking a dish number or a
    // serial number are not written.
    return c.Exec(QStringLiteral("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                                 "VALUES (?1, ?2, 0, ?3, 1, 0, '')"),
                  stepLine("InportRyCab", "Insert Ry_Lib NewFolderCreate"), {folder, ImportContext::RootFolderName(), now})
        && c.Exec(QStringLiteral("INSERT INTO Ry_Lib (Code, Mk_Date, Type, Name, Ninzu, Parent, Rymemo) "
                                 "SELECT NewRy_no, ?1, 4, substr(name, 1, 20), ninzu, COALESCE(NewCode, ?2), "
                                 "COALESCE(com, 'a') FROM Inportry ORDER BY rowid"),
                  stepLine("InportRyCab", "Insert Ry_lib InsertRy"), {now, folder})
        && c.Exec(QStringLiteral("INSERT INTO Ry_Lib (Code, Name, Mk_Date, Type, Parent) "
                                 "SELECT NewCode, substr(cab_name, 1, 20), ?1, 1, Parent FROM Inportry_cab ORDER BY rowid"),
                  stepLine("InportRyCab", "Insert Ry_lib InsertRy_cab"), {now})
        && c.Exec(QStringLiteral("INSERT INTO Ry_Lib_s (Ry, sort_no, Z_Code, PecNo, Syoumi, Junbi, Tanni) "
                                 "SELECT NewRyCD, ry_mei_no, NewZ_Code, PecNo, syoumi, jyunbi, tan_cd FROM Inportry_s "
                                 "WHERE NewRyCD IS NOT NULL AND PecNo IS NOT NULL ORDER BY rowid"),
                  stepLine("InportRyCab", "Insert Ry_lib_s Insertry_s"));
}

// Same pattern as InportRyCab for menus: folders, menus, menu dishes and their ingredient rows are
// staged, numbered, resolved and written to Ko_Lib, Ko_Lib_Ry and Ko_Lib_Ry_s. Staged menu dishes
// are sorted by menu, meal and dish, which the numbering below needs.
bool OnyxImport::InportKoCab()
{
    const QString now = ImportContext::Now();
    if (!c.Exec(QStringLiteral("INSERT INTO Inportko_cab (code, cab_name) SELECT code, substr(cab_name, 1, 20) FROM %1 "
                               "ORDER BY rowid")
                    .arg(imp("ko_cab")),
                stepLine("InportKoCab", "Insert Ko_Cab"))
        || !c.Exec(QStringLiteral("INSERT INTO Inportko (code, ko_no, name) SELECT code, ko_no, substr(name, 1, 20) FROM %1 "
                                  "ORDER BY rowid")
                       .arg(imp("ko")),
                   stepLine("InportKoCab", "Insert Ko"))
        || !c.Exec(QStringLiteral("INSERT INTO Inportko_ryouri (code, ko_no, ry_link_cd, ry_no, meal_no, name, ninzu, rymemo, "
                                  "NewParentCode, NewKoCode, NewRy_no, NewSort_no) SELECT code, ko_no, ry_link_cd, ry_no, "
                                  "meal_no, substr(name, 1, 20), ninzu, com, 0, 0, 0, 0 FROM %1 "
                                  "ORDER BY code, ko_no, meal_no, ry_no, rowid")
                       .arg(imp("ko_ryouri")),
                   stepLine("InportKoCab", "Insert Ko_ryouri"))
        || !c.Exec(QStringLiteral("INSERT INTO Inportko_ryouri_s (code, ko_no, ry_link_cd, meal_no, ry_no, ry_mei_no, syoku_cd, "
                                  "goods_cd, zai_name, jyunbi, tan_cd, syoumi) SELECT code, ko_no, ry_link_cd, meal_no, ry_no, "
                                  "ry_mei_no, %1, goods_cd, zai_name, jyunbi * tan_jyuuryou, 1, syoumi FROM %2 ORDER BY rowid")
                       .arg(ImportContext::CodeText(QStringLiteral("syoku_cd")), imp("ko_ryouri_s")),
                   stepLine("InportKoCab", "Insert Ko_ryouri_s")))
        return false;
    // A dish out of its bounds (servings, meal) goes with its rows; a row out of its bounds alone.
    if (!c.LeaveOutOf(QStringLiteral("InportKoCab"), QStringLiteral("ko_ryouri"), QStringLiteral("Inportko_ryouri"), {},
                      QStringLiteral("DELETE FROM Inportko_ryouri_s WHERE EXISTS (SELECT 1 FROM Inportko_ryouri WHERE "
                                   "Inportko_ryouri.code = Inportko_ryouri_s.code AND Inportko_ryouri.ko_no = "
                                   "Inportko_ryouri_s.ko_no AND Inportko_ryouri.meal_no = Inportko_ryouri_s.meal_no AND "
                                   "Inportko_ryouri.ry_no = Inportko_ryouri_s.ry_no AND %1)"))
        || !c.LeaveOutOf(QStringLiteral("InportKoCab"), QStringLiteral("ko_ryouri_s"), QStringLiteral("Inportko_ryouri_s")))
        return false;
    // Root folder of the menus, from NextCode over Ko_Lib.
    qint64 folder = 0;
    if (!c.NextCode(QStringLiteral("Ko_Lib"), 16, folder, stepLine("InportKoCab", "GetNewCD")))
        return false;
    // Folders start right after the root, and menu codes continue from the same counter. With root
    // 200 and two folders, the folders get 201 and 202 and the first menu gets 203.
    qint64 n = folder + 1;
    try {
        const db::RowSet cabs = c.Con().query(QStringLiteral("SELECT rowid FROM Inportko_cab ORDER BY rowid"));
        c.SetProgress(u("献立キャビネットコード再設定"), cabs.count());
        for (int r = 0; r < cabs.count(); ++r) {
            c.Con().execute(QStringLiteral("UPDATE Inportko_cab SET NewCode = ?1, Parent = ?2 WHERE rowid = ?3"),
                            {n++, folder, cabs.value(r, 0)});
            c.StepProgress();
        }
        const db::RowSet menus = c.Con().query(QStringLiteral("SELECT rowid FROM Inportko ORDER BY rowid"));
        c.SetProgress(u("献立コード再設定"), menus.count());
        for (int r = 0; r < menus.count(); ++r) {
            c.Con().execute(QStringLiteral("UPDATE Inportko SET NewKo_no = ?1 WHERE rowid = ?2"), {n++, menus.value(r, 0)});
            c.StepProgress();
        }
    } catch (const db::DbError&) {
        c.Log(stepLine("InportKoCab", "GetNewCD"));
        return false;
    }
    // A menu takes the first folder with its old code; menu dishes take folder and menu numbers
    // from the first menu with the same code and ko_no.
    if (!c.Exec(QStringLiteral("UPDATE Inportko AS k SET NewCode = (SELECT b.NewCode FROM Inportko_cab b "
                               "WHERE b.code = k.code ORDER BY b.rowid LIMIT 1)"),
                stepLine("InportKoCab", "Update Ko.code"))
        || !c.Exec(QStringLiteral("UPDATE Inportko_ryouri AS r SET NewParentCode = k.NewCode, NewKoCode = k.NewKo_no FROM "
                                  "(SELECT code, ko_no, NewCode, NewKo_no, min(rowid) FROM Inportko GROUP BY code, ko_no) k WHERE k.ko_no = r.ko_no AND k.code = r.code"),
                   stepLine("InportKoCab", "Update InportKo_ryouri")))
        return false;
    // Dish numbers: 16, 17, ... across a menu's meals, sort numbers from 1
    // within each meal; repeats of the row just numbered are merged into it.
    try {
        // Rowid order is the staged order by code, ko_no, meal_no and ry_no. That keeps a menu's
        // rows together, groups its meals and puts repeats next to each other, which the loop
        // relies on.
        const db::RowSet rows = c.Con().query(
            QStringLiteral("SELECT rowid, code, ko_no, meal_no, ry_no FROM Inportko_ryouri ORDER BY rowid"));
        c.SetProgress(u("料理コード再設定"), rows.count());
        // A menu is the pair of old folder code and ko_no; same() adds meal and dish number.
        const auto menu = [&](int r) { return std::make_tuple(rows.value(r, 1), rows.value(r, 2)); };
        const auto same = [&](int a, int b) {
            return menu(a) == menu(b) && rows.value(a, 3) == rows.value(b, 3) && rows.value(a, 4) == rows.value(b, 4);
        };
        int sort = 1, dish = 16;
        int r = 0;
        // Trace: menu A has meal 1 with dishes 5, 5, 7 and meal 2 with dish 3, then menu B has
        // meal 1 with dish 2. They come out as A/1/5 with sort 1 and dish 16, the second 5
        // deleted, A/1/7 with 2 and 17, A/2/3 with 1 and 18, and B/1/2 with 1 and 16.
        while (r < rows.count()) {
            c.Con().execute(QStringLiteral("UPDATE Inportko_ryouri SET NewSort_no = ?1, NewRy_no = ?2 WHERE rowid = ?3"),
                            {sort, dish, rows.value(r, 0)});
            c.StepProgress();
            int next = r + 1;
            // A deleted repeat's ingredient rows still share its key, so the update below attaches
            // them to the kept dish.
            while (next < rows.count() && same(next, r)) {
                c.Con().execute(QStringLiteral("DELETE FROM Inportko_ryouri WHERE rowid = ?1"), {rows.value(next, 0)});
                c.StepProgress();
                ++next;
            }
            // The dish number keeps counting across meals and restarts only at a new menu, while
            // the sort number restarts at each new meal.
            ++sort;
            ++dish;
            if (next < rows.count()) {
                if (menu(next) != menu(r)) {
                    sort = 1;
                    dish = 16;
                } else if (rows.value(next, 3) != rows.value(r, 3)) {
                    sort = 1;
                }
            }
            r = next;
        }
    } catch (const db::DbError&) {
        c.Log(stepLine("InportKoCab", "GetNewRyCD"));
        return false;
    }
    // Ingredient rows take folder, menu and dish numbers from the first staged dish with their
    // full key, then their foods are resolved.
    if (!c.Exec(QStringLiteral("UPDATE Inportko_ryouri_s AS s SET NewParentCD = d.NewParentCode, NewKoCD = d.NewKoCode, "
                               "NewRy_no = d.NewRy_no FROM (SELECT code, ko_no, meal_no, ry_no, NewParentCode, NewKoCode, "
                               "NewRy_no, min(rowid) FROM Inportko_ryouri GROUP BY code, ko_no, meal_no, ry_no) d "
                               "WHERE d.meal_no = s.meal_no AND d.ry_no = s.ry_no AND d.ko_no = s.ko_no AND d.code = s.code"),
                stepLine("InportKoCab", "Update InportKo_ryouri_s"))
        || !mapFoods(QStringLiteral("Inportko_ryouri_s"), stepLine("InportKoCab", "Update InportKo_ryouri_s ZaiCode")))
        return false;
    // Menus get Type 3 and hang under their folder or, without one, under the root. Menu dishes
    // without a menu number and ingredient rows without a menu number or a serial number are not
    // written.
    return c.Exec(QStringLiteral("INSERT INTO Ko_Lib (Code, Mk_Date, Type, Parent, Name) VALUES (?1, ?2, 1, 0, ?3)"),
                  stepLine("InportKoCab", "Insert InportKo_Lib NewFolder"), {folder, now, ImportContext::RootFolderName()})
        && c.Exec(QStringLiteral("INSERT INTO Ko_Lib (Code, Parent, Name, Mk_Date, Type) "
                                 "SELECT NewCode, Parent, cab_name, ?1, 1 FROM Inportko_cab ORDER BY rowid"),
                  stepLine("InportKoCab", "Insert Ko_lib InportKo_cab"), {now})
        && c.Exec(QStringLiteral("INSERT INTO Ko_Lib (Parent, Code, Name, Mk_Date, Type) "
                                 "SELECT COALESCE(NewCode, ?2), NewKo_no, name, ?1, 3 FROM Inportko ORDER BY rowid"),
                  stepLine("InportKoCab", "Insert Ko_lib InportKo"), {now, folder})
        && c.Exec(QStringLiteral("INSERT INTO Ko_Lib_Ry (Mk_Date, Ko, sort_no, Code, Meal, Name, Ninzu, Rymemo) "
                                 "SELECT ?1, NewKoCode, NewSort_no, NewRy_no, meal_no, name, ninzu, rymemo "
                                 "FROM Inportko_ryouri WHERE NewKoCode IS NOT NULL ORDER BY rowid"),
                  stepLine("InportKoCab", "Insert Ko_lib_ry InportKo_ryouri"), {now})
        && c.Exec(QStringLiteral("INSERT INTO Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                                 "SELECT NewKoCD, meal_no, NewRy_no, ry_mei_no, NewZ_Code, PecNo, syoumi, jyunbi, tan_cd "
                                 "FROM Inportko_ryouri_s WHERE NewKoCD IS NOT NULL AND PecNo IS NOT NULL ORDER BY rowid"),
                  stepLine("InportKoCab", "Insert Ko_lib_ry_s InportKo_ryouri_s"));
}

} // namespace zz
