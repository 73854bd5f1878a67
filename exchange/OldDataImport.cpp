/*
 * Imports an older program's data into this one's tables: foods, dishes, menus and persons. Run
 * drives it, and each part copies foreign rows (read through imp and q) into inport* staging
 * tables. It then drops out-of-bound rows through c.LeaveOutOf, renumbers codes with walkCodes
 * from c.NextCode, links parents and food references, and finally inserts into the real tables.
 * The food steps fill inportZmst and the temp tables inportZmstRefused and inportZmstPresent,
 * which the dish and menu steps read afterwards. CreateViews must run before a menu import,
 * because CopyKoData reads its view. Each step stops at its first failure after logging a fixed
 * error line.
 */
#include "exchange/OldDataImport.h"

#include "core/database/ForeignFields.h"
#include "core/database/GrossWeightRecalc.h"

#include <QSet>

namespace zz {

namespace {

// The older food master's columns and the staging column each fills, from
// the table of foreign fields (code, name, nutrients, refuse rate).
QList<std::pair<QString, QString>> foodMap()
{
    // Keeps only the fields whose staged name starts with "inportZmst.". Each pair is the staging
    // column without that prefix and the foreign column name; for example, a staged
    // "inportZmst.Name" gives ("Name", f.name). The order follows foreign::fieldsOf, which
    // InportZmst relies on to line up its select list with its insert columns.
    QList<std::pair<QString, QString>> out;
    const QString staging = QStringLiteral("inportZmst.");
    for (const foreign::ForeignField& f : foreign::fieldsOf(QString::fromUtf8("材料ﾏｽﾀ")))
        if (f.staged.startsWith(staging))
            out.append({f.staged.mid(staging.size()), f.name});
    return out;
}

// Zmst's columns carried over besides Code, PecNo and the fixed ones.
QStringList zmstValueColumns()
{
    // Z_Code is left out because ConvZmst writes NewCode into Zmst's Code. The seven fixed columns
    // are the ones InportZmst sets to 0 for every staged food, so ConvZmst copies them too under
    // the same names on both sides.
    QStringList cols;
    for (const auto& [target, source] : foodMap())
        if (target != QLatin1String("Z_Code") && target != QLatin1String("Pn3") && target != QLatin1String("Pn6"))
            cols << target;
    for (const char* z : {"Ami", "Tri", "Iod", "Sel", "Chr", "Mol", "Bio"})
        cols << QString::fromLatin1(z);
    return cols;
}

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Wraps a foreign table name the way ImportContext::Imp does, so the SQL can read that table.
QString imp(const char* table)
{
    return ImportContext::Imp(u(table));
}

QString q(const char* column)
{
    return ImportContext::Q(u(column));
}

// Older foods left out for a value out of its bound: the dish and menu rows
// that use their numbers are left out as unresolved, never pointed at another
// food of that number.
const char* const kRefused = "temp.inportZmstRefused";

QString refusedTable()
{
    // IF NOT EXISTS lets the dish and menu steps run this before reading the table without
    // emptying it. Only InportZmst clears it, so the refusals it records stay visible to those
    // later steps.
    return QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS inportZmstRefused (Z_Code)");
}

// Staging rows already present in Zmst (same name): they keep their mapping
// but are not inserted.
const char* const kPresent = "temp.inportZmstPresent";

} // namespace

// Builds a temp view over the foreign menu-ingredient table. The view keeps each needed column
// under its own quoted name and renames the meal column to meal. CopyKoData's ingredient copy
// reads temp.InportingKo_Ry_s, so this must succeed before Run with menus chosen. On failure the
// database message goes to *error when error is non-null.
bool OldDataImport::CreateViews(db::Connection& con, QString* error)
{
    try {
        // Drops the view first so a view left by an earlier call is replaced rather than making
        // CREATE fail.
        DropViews(con);
        con.execute(QStringLiteral("CREATE TEMP VIEW InportingKo_Ry_s AS SELECT %1 AS %2, %3 AS %4, %5 AS meal, "
                                   "%6 AS %7, %8 AS %9, %10 AS %11, %12 AS %13 FROM %14")
                        .arg(q("献立ｷｰ"), q("献立ｷｰ"), q("献立日付"), q("献立日付"), q("食事区分"), q("料理№"),
                             q("料理№"), q("ﾚｺｰﾄﾞ番号"), q("ﾚｺｰﾄﾞ番号"), q("栄大ｺｰﾄﾞ"), q("栄大ｺｰﾄﾞ"),
                             q("正味量"), q("正味量"), imp("献立明細ﾃﾞｰﾀ")));
        return true;
    } catch (const db::DbError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

// Errors are swallowed, so this can be called whether or not the view exists.
void OldDataImport::DropViews(db::Connection& con)
{
    try {
        con.execute(QStringLiteral("DROP VIEW IF EXISTS temp.InportingKo_Ry_s"));
    } catch (const db::DbError&) {
    }
}

bool OldDataImport::Run(const Choice& choice)
{
    // Foods are imported whenever dishes or menus are chosen, because both resolve their food
    // codes through inportZmst and Zmst. Persons alone need no foods. The order matters because
    // InportRy and InportKo read the codes and refusals that InportZmst and ConvZmst leave behind.
    // This method itself undoes nothing that an earlier step wrote.
    if ((choice.dishes || choice.menus) && !(InportZmst() && ConvZmst()))
        return false;
    if (choice.dishes && !InportRy())
        return false;
    if (choice.menus && !InportKo())
        return false;
    if (choice.persons && !InportParson())
        return false;
    return true;
}

// ---- foods ----

bool OldDataImport::InportZmst()
{
    // The select list follows foodMap's order. Z_Code becomes five-character code text, Name is
    // cut to foreign::kFoodNameChars, and an empty nutrient reads as 0.
    const QString readErr = QStringLiteral("TConvFrm.InportZmst-ReadErr!!");
    const QString writeErr = QStringLiteral("TConvFrm.InportZmst-WriteErr!!");
    QStringList select, targets;
    for (const auto& [t, source] : foodMap()) {
        targets << t;
        const QString column = ImportContext::Q(source);
        if (t == QLatin1String("Z_Code"))
            select << ImportContext::CodeText(column, 5);
        else if (t == QLatin1String("Name"))
            select << QStringLiteral("substr(%1, 1, %2)").arg(column).arg(foreign::kFoodNameChars);
        else
            select << QStringLiteral("COALESCE(%1, 0)").arg(column);  // an empty nutrient is 0
    }
    db::RowSet rows;
    try {
        // Only foods numbered above 49999 whose name differs from ?1 are staged. They are ordered
        // by number and then rowid, so ConvZmst later assigns codes in that order. For example,
        // "50012" is staged but "01001" is not.
        rows = c.Con().query(QStringLiteral("SELECT %1 FROM %2 WHERE CAST(%3 AS INTEGER) > 49999 "
                                            "AND COALESCE(%4, '') <> ?1 ORDER BY CAST(%3 AS INTEGER), rowid")
                                 .arg(select.join(QStringLiteral(", ")), imp("材料ﾏｽﾀ"), q("食品番号"), q("材料名称")),
                             {u("追加材料")});
    } catch (const db::DbError&) {
        c.Log(readErr);
        return false;
    }
    c.SetProgress(u("材料データコピー中"), rows.count());
    QStringList marks;
    // Placeholders ?1..?n follow the targets' order, so column k of a row binds to ?k+1.
    for (int i = 0; i < targets.size(); ++i)
        marks << QStringLiteral("?%1").arg(i + 1);
    // The class codes (D_S, tou_cd, zin_cd, syou_cd) get fixed values, and the seven extra
    // nutrients get 0 for every staged food.
    const QString insert = QStringLiteral("INSERT INTO inportZmst (%1, D_S, tou_cd, zin_cd, syou_cd, Ami, Tri, Iod, "
                                          "Sel, Chr, Mol, Bio) VALUES (%2, 2, 9, 10, 190, 0, 0, 0, 0, 0, 0, 0)")
                               .arg(targets.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    for (int r = 0; r < rows.count(); ++r) {
        db::Params p;
        for (int k = 0; k < targets.size(); ++k)
            p << rows.value(r, k);
        if (!c.Exec(insert, writeErr, p))
            return false;
        c.StepProgress();
    }
    // The refused list is emptied before LeaveOutOf, so codes refused by an earlier run do not
    // linger. The statement with its %1 is handed to LeaveOutOf, and it records in kRefused the
    // Z_Code of each staged food that falls out of bounds.
    return c.Exec(refusedTable(), writeErr) && c.Exec(QStringLiteral("DELETE FROM ") + QLatin1String(kRefused), writeErr)
        && c.LeaveOutOf(QStringLiteral("InportZmst"), u("材料ﾏｽﾀ"), QStringLiteral("inportZmst"), {},
                        QStringLiteral("INSERT INTO ") + QLatin1String(kRefused)
                          + QStringLiteral(" (Z_Code) SELECT Z_Code FROM inportZmst WHERE %1"));
}

// Gives each staged food a five-digit NewCode and a PecNo. A food whose code and name already
// appear together in Zmst reuses that PecNo and is listed in kPresent. Every other staged food
// gets a free code and a new PecNo and is then inserted into Zmst, tan_m and w_chg_zai.
bool OldDataImport::ConvZmst()
{
    const QString rwErr = QStringLiteral("TConvFrm.ConvZmst-DBReadWriteErr!!");
    // kPresent is emptied each run, because only this run's matches may be skipped at insert.
    if (!c.Exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS inportZmstPresent (rid INTEGER PRIMARY KEY)"), rwErr)
        || !c.Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(kPresent)), rwErr))
        return false;
    try {
        const db::RowSet rows = c.Con().query(QStringLiteral("SELECT rowid, Z_Code, Name FROM inportZmst ORDER BY rowid"));
        c.SetProgress(u("材料コード変換中"), rows.count());
        for (int r = 0; r < rows.count(); ++r) {
            const qint64 rid = rows.value(r, 0).toLongLong();
            const QString name = rows.value(r, 2).toString();
            qint64 n = rows.value(r, 1).toLongLong();
            QVariant presentPecNo;
            QString code;
            // Search for a free code starting at the old number. If Zmst holds the code under the
            // same name, that row is reused. If Zmst holds it under another name, or another
            // staged row already took it as NewCode, n moves on. The loop ends when a pass leaves
            // n unchanged. Example: old number 50012 is held in Zmst under another name, so n
            // becomes 50013. Then no staged row holds "50013", so the next pass changes nothing
            // and the code is "50013".
            for (;;) {
                const qint64 before = n;
                code = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
                const db::RowSet found = c.Con().query(
                    QStringLiteral("SELECT PecNo, Name = ?2 FROM Zmst WHERE Code = ?1 ORDER BY 2 DESC"), {code, name});
                if (found.count() > 0) {
                    if (found.value(0, 1).toInt() != 0) {
                        presentPecNo = found.value(0, 0);
                        break;
                    }
                    ++n;
                    // The code is rebuilt at once so that the staged-NewCode check below tests the
                    // next number, not the taken one.
                    code = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
                }
                if (c.Con().scalar(QStringLiteral("SELECT count(*) FROM inportZmst WHERE NewCode = ?1"), {code}).toInt() > 0)
                    ++n;
                if (n == before)
                    break;
            }
            if (presentPecNo.isValid()) {
                // Already in the food master: dish rows are pointed at that food.
                c.Con().execute(QStringLiteral("UPDATE inportZmst SET NewCode = ?1, PecNo = ?2 WHERE rowid = ?3"),
                                {code, presentPecNo, rid});
                c.Con().execute(QStringLiteral("INSERT INTO %1 (rid) VALUES (?1)").arg(QLatin1String(kPresent)), {rid});
            } else {
                // An empty optional from c.NewPecNo fails the whole step, and it is logged with
                // the same read/write line.
                const std::optional<qint32> pec = c.NewPecNo();
                if (!pec) {
                    c.Log(rwErr);
                    return false;
                }
                c.Con().execute(QStringLiteral("UPDATE inportZmst SET NewCode = ?1, PecNo = ?2 WHERE rowid = ?3"),
                                {code, *pec, rid});
            }
            c.StepProgress();
        }
    } catch (const db::DbError&) {
        c.Log(rwErr);
        return false;
    }
    const QStringList cols = zmstValueColumns();
    // Staged rows not listed in kPresent are the fresh ones; only these are inserted into Zmst and
    // tan_m.
    const QString fresh = QStringLiteral("rowid NOT IN (SELECT rid FROM %1)").arg(QLatin1String(kPresent));
    const QString sql1 = QStringLiteral("INSERT INTO Zmst (Code, PecNo, D_S, tou_cd, zin_cd, syou_cd, %1) "
                                        "SELECT NewCode, PecNo, D_S, tou_cd, zin_cd, syou_cd, %1 FROM inportZmst "
                                        "WHERE %2 ORDER BY rowid")
                             .arg(cols.join(QStringLiteral(", ")), fresh);
    if (!c.Exec(sql1, QStringLiteral("TConvFrm.ConvZmst-SQL1ExecuteErr!!")))
        return false;
    // Each fresh food gets one unit row: code 1, unit 'g', and a weight of 1.
    if (!c.Exec(QStringLiteral("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) "
                               "SELECT NewCode, PecNo, 1, 'g', 1, 1 FROM inportZmst WHERE %1 ORDER BY rowid")
                    .arg(fresh),
                QStringLiteral("TConvFrm.ConvZmst-SQL2ExecuteErr!!")))
        return false;
    // Wca too: the recalculation's weight-change factor needs it.
    return c.Exec(QStringLiteral("INSERT INTO w_chg_zai (Z_Code, PecNo, Ref, Wca) SELECT Code, PecNo, Ref, Wca FROM Zmst"),
                  QStringLiteral("TConvFrm.ConvZmst-SQL3ExecuteErr!!"));
}

// ---- dishes ----

bool OldDataImport::InportRy()
{
    // The staging steps must run in this order. Codes exist only after SetRyCode, and the food
    // links and sort numbers are set in SetRySortNo; Ry_Lib and Ry_Lib_s read both.
    if (!CopyRyData() || !SetRyCode() || !SetRySortNo())
        return false;
    if (!c.Exec(QStringLiteral("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                               "SELECT Code, Name, Ninzu, Mk_date, Type, Parent, Rymemo FROM inportRy_Lib ORDER BY Code"),
                QStringLiteral("TConvFrm.InportRy-SQL7ExecuteErr!!")))
        return false;
    // Rows whose food could not be resolved are left out.
    return c.Exec(QStringLiteral("INSERT INTO Ry_Lib_s (Ry, sort_no, Z_Code, PecNo, Syoumi, Junbi, Tanni) "
                                 "SELECT Ry, sort_no, NewZ_Code, PecNo, Syoumi, Junbi, Tanni FROM inportRy_Lib_s "
                                 "WHERE Ry IS NOT NULL AND PecNo IS NOT NULL AND NewZ_Code IS NOT NULL "
                                 "ORDER BY Ry, sort_no"),
                  QStringLiteral("TConvFrm.InportRy-SQL8ExecuteErr!!"));
}

// Stages the dish tree. The root folder gets Code 0, and every other row gets Code 1. SetRyCode
// renumbers by "Code, rowid", so the root always receives the first new code and the rest follow
// in insertion order. Category folders and dishes keep their old codes as text in OldCode and
// OldParent so that parents can be resolved later.
bool OldDataImport::CopyRyData()
{
    c.SetProgress(u("料理データコピー中"), 4);
    const QString now = ImportContext::Now();
    if (!c.Exec(QStringLiteral("INSERT INTO inportRy_Lib (Code, OldCode, Name, Ninzu, Mk_date, Type, Parent, OldParent) "
                               "VALUES (0, '0', ?1, 0, ?2, 1, 0, '0')"),
                QStringLiteral("TConvFrm.InportRy-SQL1ExecuteErr!!"), {ImportContext::RootFolderName(), now}))
        return false;
    c.StepProgress();
    // One folder per category row. An empty category name takes ?1; any other name is cut to 20
    // characters. Each folder's OldParent is '0', which is the root's OldCode.
    if (!c.Exec(QStringLiteral("INSERT INTO inportRy_Lib (Code, OldCode, Name, Ninzu, Mk_date, Type, Parent, OldParent) "
                               "SELECT 1, %1, CASE WHEN COALESCE(%2, '') = '' THEN ?1 ELSE substr(%2, 1, 20) END, "
                               "0, ?2, 1, 0, '0' FROM %3 ORDER BY rowid")
                    .arg(ImportContext::CodeText(q("料理区分")), q("料理区分名"), imp("料理区分ﾏｽﾀ")),
                QStringLiteral("TConvFrm.InportRy-SQL2ExecuteErr!!"), {u("名称無し"), now}))
        return false;
    c.StepProgress();
    // Dishes are Type 4, and their OldParent is their category's code text.
    if (!c.Exec(QStringLiteral("INSERT INTO inportRy_Lib (Code, OldCode, Name, Ninzu, Mk_date, Type, Parent, OldParent, "
                               "Rymemo) SELECT 1, %1, substr(%2, 1, 20), %3, ?1, 4, 0, %4, %5 FROM %6 ORDER BY rowid")
                    .arg(ImportContext::CodeText(q("料理ｺｰﾄﾞ")), q("料理名称"), q("人数"),
                         ImportContext::CodeText(q("料理区分")), q("メモ"), imp("料理ﾃﾞｰﾀ")),
                QStringLiteral("TConvFrm.InportRy-SQL3ExecuteErr!!"), {now}))
        return false;
    c.StepProgress();
    // Ingredient rows start with Ry 0, and SetRyCode fills Ry in later. sort_no holds the old
    // record number. A row without a food code is skipped.
    if (!c.Exec(QStringLiteral("INSERT INTO inportRy_Lib_s (Ry, OldCode, sort_no, Z_code, Syoumi, Junbi, Tanni) "
                               "SELECT 0, %1, %2, %3, %4, 0, 1 FROM %5 WHERE COALESCE(%6, '') <> '' ORDER BY rowid")
                    .arg(ImportContext::CodeText(q("料理ｺｰﾄﾞ")), q("ﾚｺｰﾄﾞ番号"), ImportContext::CodeText(q("栄大ｺｰﾄﾞ"), 5),
                         q("正味量"), imp("料理材料ﾃﾞｰﾀ"), q("栄大ｺｰﾄﾞ")),
                QStringLiteral("TConvFrm.InportRy-SQL4ExecuteErr!!")))
        return false;
    c.StepProgress();
    // A dish out of its bounds goes with its rows; a row out of its bounds alone.
    return c.LeaveOutOf(QStringLiteral("InportRy"), u("料理ﾃﾞｰﾀ"), QStringLiteral("inportRy_Lib"),
                        QStringLiteral("inportRy_Lib.Type = 4"),
                        QStringLiteral("DELETE FROM inportRy_Lib_s WHERE OldCode IN "
                                       "(SELECT inportRy_Lib.OldCode FROM inportRy_Lib WHERE %1)"))
        && c.LeaveOutOf(QStringLiteral("InportRy"), u("料理材料ﾃﾞｰﾀ"), QStringLiteral("inportRy_Lib_s"));
}

// Gives the rows of table consecutive codes from first, in the given order. For example, with
// first 120 and three rows, they get 120, 121 and 122. Progress steps once per row only when
// progressPerRow is set. A database error logs logLine and returns false, and the codes already
// written stay.
bool OldDataImport::walkCodes(const QString& table, const QString& order, qint64 first, const QString& logLine,
                              bool progressPerRow)
{
    try {
        const db::RowSet rows =
            c.Con().query(QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(ImportContext::Q(table), order));
        qint64 n = first;
        for (int r = 0; r < rows.count(); ++r) {
            c.Con().execute(QStringLiteral("UPDATE %1 SET Code = ?1 WHERE rowid = ?2").arg(ImportContext::Q(table)),
                            {n++, rows.value(r, 0)});
            if (progressPerRow)
                c.StepProgress();
        }
        return true;
    } catch (const db::DbError&) {
        c.Log(logLine);
        return false;
    }
}

bool OldDataImport::SetRyCode()
{
    const QString err = QStringLiteral("TConvFrm.InportRy-SetNewCodeErr!!");
    qint64 n = 0;
    // The starting code comes from c.NextCode for Ry_Lib.
    if (!c.NextCode(QStringLiteral("Ry_Lib"), 15, n, err))
        return false;
    int count = 0;
    try {
        count = c.Con().scalar(QStringLiteral("SELECT count(*) FROM inportRy_Lib")).toInt();
    } catch (const db::DbError&) {
        c.Log(err);
        return false;
    }
    c.SetProgress(u("料理コード変換中"), count);
    if (!walkCodes(QStringLiteral("inportRy_Lib"), QStringLiteral("Code, rowid"), n, err))
        return false;
    // Parents among the folders only; a row without its folder hangs under the root.
    if (!c.Exec(QStringLiteral(
                    "UPDATE inportRy_Lib AS x SET Parent = COALESCE("
                    "(SELECT f.Code FROM inportRy_Lib f WHERE f.Type = 1 AND f.OldCode = x.OldParent "
                    " AND f.rowid <> x.rowid ORDER BY f.rowid LIMIT 1), "
                    "(SELECT r.Code FROM inportRy_Lib r WHERE r.OldCode = '0' AND r.Type = 1 ORDER BY r.rowid LIMIT 1)) "
                    "WHERE x.rowid <> (SELECT min(rowid) FROM inportRy_Lib)"),
                QStringLiteral("TConvFrm.InportRy-SQL5ExecuteErr!!")))
        return false;
    // A dish row's Ry becomes the new code of the Type 4 dish with its old code. If no such dish
    // exists, Ry is NULL, for example when its dish was left out, and InportRy then skips the row.
    return c.Exec(QStringLiteral("UPDATE inportRy_Lib_s AS s SET Ry = (SELECT d.Code FROM inportRy_Lib d "
                                 "WHERE d.Type = 4 AND d.OldCode = s.OldCode ORDER BY d.rowid LIMIT 1)"),
                  QStringLiteral("TConvFrm.InportRy-SQL6ExecuteErr!!"));
}

// Renumbers sort_no from 1 within each dish, keeping the old order. For example, record numbers 3,
// 7 and 9 under one dish become 1, 2 and 3. Rows with a NULL Ry form one group of their own.
bool OldDataImport::SetRySortNo()
{
    try {
        const db::RowSet rows = c.Con().query(QStringLiteral("SELECT rowid, Ry FROM inportRy_Lib_s ORDER BY Ry, sort_no, rowid"));
        c.SetProgress(u("料理材料コード変換中"), rows.count());
        QVariant dish;
        int sort = 0;
        for (int r = 0; r < rows.count(); ++r) {
            const QVariant ry = rows.value(r, 1);
            if (r == 0 || ry != dish)
                sort = 0;
            dish = ry;
            c.Con().execute(QStringLiteral("UPDATE inportRy_Lib_s SET sort_no = ?1 WHERE rowid = ?2"),
                            {++sort, rows.value(r, 0)});
            c.StepProgress();
        }
    } catch (const db::DbError&) {
        c.Log(QStringLiteral("TConvFrm.InportRy-SetNewSortNoErr!!"));
        return false;
    }
    const QString err9 = QStringLiteral("TConvFrm.InportRy-SQL9ExecuteErr!!");
    const QString err10 = QStringLiteral("TConvFrm.InportRy-SQL10ExecuteErr!!");
    // Food links are set in four passes, and each later pass overrides the earlier ones. First,
    // PecNo comes from Zmst by the old code. Second, a staged older food overrides that with its
    // NewCode and PecNo. Third, NewZ_Code is reread from Zmst by PecNo. Fourth, rows whose old
    // code was refused lose their PecNo, so InportRy drops them instead of pointing them at
    // another food of that number.
    return c.Exec(QStringLiteral("UPDATE inportRy_Lib_s AS s SET PecNo = "
                                 "(SELECT z.PecNo FROM Zmst z WHERE z.Code = s.Z_code ORDER BY z.PecNo LIMIT 1)"),
                  err9)
        && c.Exec(QStringLiteral("UPDATE inportRy_Lib_s AS s SET NewZ_Code = i.NewCode, PecNo = i.PecNo "
                                 "FROM inportZmst i WHERE i.Z_Code = s.Z_code"),
                  err10)
        && c.Exec(QStringLiteral("UPDATE inportRy_Lib_s AS s SET NewZ_Code = "
                                 "(SELECT z.Code FROM Zmst z WHERE z.PecNo = s.PecNo)"),
                  err10)
        && c.Exec(refusedTable(), err10)
        && c.Exec(QStringLiteral("UPDATE inportRy_Lib_s SET PecNo = NULL WHERE Z_code IN (SELECT Z_Code FROM ")
                      + QLatin1String(kRefused) + QStringLiteral(")"),
                  err10);
}

// ---- menu groups ----

bool OldDataImport::InportKo()
{
    // The menu tree, its dishes and their ingredients are staged first. Ingredients without a
    // resolved food are not copied.
    if (!CopyKoData())
        return false;
    const auto name = [](const char* step) {
        return QStringLiteral("TConvFrm.InportKo-\"%1\"ExecuteErr!!").arg(QString::fromLatin1(step));
    };
    return c.Exec(QStringLiteral("INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) "
                                 "SELECT Code, Name, Mk_date, Type, Parent FROM inportKo_Lib ORDER BY Code"),
                  name("Insert Ko_Lib"))
        && c.Exec(QStringLiteral("INSERT INTO Ko_Lib_Ry (Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) "
                                 "SELECT Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo FROM inportKo_Lib_Ry "
                                 "ORDER BY rowid"),
                  name("Insert Ko_Lib_Ry"))
        && c.Exec(QStringLiteral("INSERT INTO Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                                 "SELECT Ko, Meal, Ry, sort_no, NewZ_code, PecNo, Syoumi, Junbi, Tanni "
                                 "FROM inportKo_Lib_Ry_s WHERE PecNo IS NOT NULL AND NewZ_code IS NOT NULL "
                                 "ORDER BY rowid"),
                  name("Insert Ko_Lib_Ry_s"));
}

bool OldDataImport::CopyKoData()
{
    // The two line builders differ only in the step prefix: "InportKO" for the steps up to
    // renumbering and "InportKo" after it.
    const auto early = [](const char* step) {
        return QStringLiteral("TConvFrm.InportKO-\"%1\"ExecuteErr!!").arg(QString::fromLatin1(step));
    };
    const auto late = [](const char* step) {
        return QStringLiteral("TConvFrm.InportKo-\"%1\"ExecuteErr!!").arg(QString::fromLatin1(step));
    };
    const QString now = ImportContext::Now();
    const QString key = q("献立ｷｰ"), day = q("献立日付"), meal = q("食事区分");
    c.SetProgress(u("献立グループ取り込み中"), 3);
    if (!c.Exec(QStringLiteral("INSERT INTO inportKo_Lib (Code, OldCode, Name, Mk_date, Type, Parent, OldParent) "
                               "VALUES (0, '0', ?1, ?2, 1, 0, '0')"),
                early("Insert InportKo_Lib0"), {ImportContext::RootFolderName(), now}))
        return false;
    c.StepProgress();
    // One folder per group-file row with a non-empty key, under the placeholder parent 1. Its
    // OldCode is the key's code text.
    if (!c.Exec(QStringLiteral("INSERT INTO inportKo_Lib (Code, OldCode, Name, Mk_date, Type, Parent, OldParent) "
                               "SELECT 0, %1, substr(%2, 1, %5), ?1, 1, 1, '0' FROM %3 WHERE COALESCE(%4, '') <> '' "
                               "ORDER BY rowid")
                    .arg(ImportContext::CodeText(key), q("献立登録先名"), imp("献立ｸﾞﾙｰﾌﾟﾌｧｲﾙ"), key)
                    .arg(foreign::kNameChars),
                early("Insert inportKo_Lib1"), {now}))
        return false;
    c.StepProgress();
    // One menu (Type 3) per distinct group key and day among the meal rows whose group exists. Its
    // Name is ?1, the day formatted by printf with '%02d', then ?2; day 3 gives 第03日. The Code
    // written here is replaced, since the renumbering goes by rowid. OldCode stays NULL, which
    // later tells menus apart from folders.
    if (!c.Exec(QStringLiteral("INSERT INTO inportKo_Lib (Code, Name, Mk_date, Type, Parent, OldParent, OldDay) "
                               "SELECT DISTINCT CAST(m.%2 AS INTEGER) + 16, ?1 || printf(?4, CAST(m.%2 AS INTEGER)) || ?2, "
                               "?3, 3, 0, %4, %5 FROM %6 m JOIN %7 g ON g.%1 = m.%1 "
                               "WHERE COALESCE(g.%1, '') <> '' ORDER BY %4, CAST(m.%2 AS INTEGER)")
                    .arg(key, day, ImportContext::CodeText(QStringLiteral("m.") + key),
                         ImportContext::CodeText(QStringLiteral("m.") + day), imp("献立食事ﾃﾞｰﾀ"), imp("献立ｸﾞﾙｰﾌﾟﾌｧｲﾙ")),
                early("Insert inportKo_Lib2"), {u("第"), u("日"), now, QStringLiteral("%02d")}))
        return false;
    c.StepProgress();

    qint64 n = 0;
    if (!c.NextCode(QStringLiteral("Ko_Lib"), 16, n, early("GetNewCD")))
        return false;
    try {
        c.SetProgress(u("献立コード再設定"), c.Con().scalar(QStringLiteral("SELECT count(*) FROM inportKo_Lib")).toInt());
    } catch (const db::DbError&) {
        c.Log(early("GetNewCD"));
        return false;
    }
    // Renumbering by rowid gives the root the first code, then the group folders, then the menus,
    // in the order they were staged.
    if (!walkCodes(QStringLiteral("inportKo_Lib"), QStringLiteral("rowid"), n, early("GetNewCD")))
        return false;

    c.SetProgress(u("献立明細データ取り込み中"), 4);
    const QString root = QStringLiteral("(SELECT r.Code FROM inportKo_Lib r WHERE r.OldCode = '0' ORDER BY r.rowid LIMIT 1)");
    // Group folders, which have an OldCode other than '0', hang under the root.
    if (!c.Exec(QStringLiteral("UPDATE inportKo_Lib SET Parent = %1 WHERE OldCode IS NOT NULL AND OldCode <> '0'").arg(root),
                late("ParentCodeUpdate")))
        return false;
    // Menus hang under their group's folder; one without it under the root.
    if (!c.Exec(QStringLiteral("UPDATE inportKo_Lib AS x SET Parent = COALESCE((SELECT f.Code FROM inportKo_Lib f "
                               "WHERE f.Type = 1 AND f.OldCode = x.OldParent ORDER BY f.rowid LIMIT 1), %1) "
                               "WHERE x.OldCode IS NULL")
                    .arg(root),
                late("ParentCodeUpdate")))
        return false;
    c.StepProgress();
    // One menu dish per dish row, joined to its meal row by key, day and meal, and to the menu of
    // that group and day. Code is meal × 15 + dish number; for example, meal 2 and dish 4 give 34.
    // sort_no is the dish number, and the servings come from the meal row.
    if (!c.Exec(QStringLiteral("INSERT INTO inportKo_Lib_Ry (OldCode, Ko, Meal, Code, sort_no, Name, Ninzu, Mk_Date, Rymemo) "
                               "SELECT k.OldParent, k.Code, r.%3, r.%3 * 15 + r.%4, r.%4, substr(r.%5, 1, %12), s.%6, ?1, r.%7 "
                               "FROM %8 r JOIN %9 s ON s.%1 = r.%1 AND s.%2 = r.%2 AND s.%3 = r.%3 "
                               "JOIN inportKo_Lib k ON k.Type = 3 AND k.OldDay = %10 AND k.OldParent = %11 "
                               "ORDER BY k.Code, r.%3, r.%4, r.rowid")
                    .arg(key, day, meal, q("料理№"), q("料理名"), q("人数"), q("メモ"), imp("献立料理ﾃﾞｰﾀ"),
                         imp("献立食事ﾃﾞｰﾀ"), ImportContext::CodeText(QStringLiteral("r.") + day),
                         ImportContext::CodeText(QStringLiteral("r.") + key))
                    .arg(foreign::kNameChars),
                late("InsertInportKo_Lib_Ry"), {now}))
        return false;
    // A dish out of its bounds (servings, meal, number) is left out; its rows then find no dish.
    if (!c.LeaveOutOf(QStringLiteral("InportKo"), u("献立食事ﾃﾞｰﾀ"), QStringLiteral("inportKo_Lib_Ry"))
        || !c.LeaveOutOf(QStringLiteral("InportKo"), u("献立料理ﾃﾞｰﾀ"), QStringLiteral("inportKo_Lib_Ry")))
        return false;
    // A dish code already used in its menu takes the menu's largest + 1.
    try {
        // Tracks the codes already used and the largest so far for each menu. A repeated code
        // takes largest + 1, which cannot already be used because largest is the maximum of the
        // set. For example, codes 34, 34 and 35 become 34, 35 and 36.
        const db::RowSet rows = c.Con().query(QStringLiteral("SELECT rowid, Ko, Code FROM inportKo_Lib_Ry ORDER BY rowid"));
        QHash<qint64, QSet<qint64>> used;
        QHash<qint64, qint64> largest;
        for (int r = 0; r < rows.count(); ++r) {
            const qint64 ko = rows.value(r, 1).toLongLong();
            qint64 code = rows.value(r, 2).toLongLong();
            QSet<qint64>& codes = used[ko];
            if (codes.contains(code)) {
                code = largest.value(ko) + 1;
                c.Con().execute(QStringLiteral("UPDATE inportKo_Lib_Ry SET Code = ?1 WHERE rowid = ?2"),
                                {code, rows.value(r, 0)});
            }
            codes.insert(code);
            // On a menu's first code there is no largest yet, so it is set to that code directly
            // rather than compared with 0.
            largest[ko] = codes.size() == 1 ? code : std::max(largest.value(ko), code);
        }
    } catch (const db::DbError&) {
        c.Log(late("InsertInportKo_Lib_Ry"));
        return false;
    }
    c.StepProgress();
    // The menu dishes with their day, keyed for the lookup of each older
    // ingredient row (the foreign table has no index to join on).
    const QString ingErr = late("Insert inportKo_Lib_Ry_s");
    // The table is dropped first because a failed earlier run returns before its own drop and
    // would leave it behind.
    if (!c.Exec(QStringLiteral("DROP TABLE IF EXISTS temp.InportKoDish"), ingErr)
        || !c.Exec(QStringLiteral("CREATE TEMP TABLE InportKoDish AS SELECT d.rowid AS rid, d.OldCode, d.Ko, d.Meal, d.Code, "
                                  "d.sort_no, k.OldDay FROM inportKo_Lib_Ry d JOIN inportKo_Lib k ON k.Code = d.Ko AND k.Type = 3"),
                   ingErr)
        || !c.Exec(QStringLiteral("CREATE INDEX temp.InportKoDish_Key ON InportKoDish (OldCode, OldDay, Meal, sort_no)"), ingErr))
        return false;
    // Each ingredient row joins the menu dish with the same group key, day, meal and dish number.
    // Rows whose five-character old food code is not a Zmst code are not copied. Ry takes the
    // dish's Code, and rows follow their dish and then their record number.
    const bool copied = c.Exec(
        QStringLiteral("INSERT INTO inportKo_Lib_Ry_s (OldCode, Ko, Meal, Ry, sort_no, Z_code, Syoumi, Tanni) "
                       "SELECT d.OldCode, d.Ko, d.Meal, d.Code, v.%1, %2, v.%3, 1 "
                       "FROM temp.InportingKo_Ry_s v JOIN temp.InportKoDish d ON d.OldCode = %4 AND d.OldDay = %5 "
                       "AND d.Meal = v.meal AND d.sort_no = v.%6 "
                       "WHERE EXISTS (SELECT 1 FROM Zmst z WHERE z.Code = %2) ORDER BY d.rid, v.%1, v.rowid")
            .arg(q("ﾚｺｰﾄﾞ番号"), ImportContext::CodeText(QStringLiteral("v.") + q("栄大ｺｰﾄﾞ"), 5), q("正味量"),
                 ImportContext::CodeText(QStringLiteral("v.") + key), ImportContext::CodeText(QStringLiteral("v.") + day),
                 q("料理№")),
        ingErr);
    if (!copied || !c.Exec(QStringLiteral("DROP TABLE temp.InportKoDish"), ingErr))
        return false;
    if (!c.LeaveOutOf(QStringLiteral("InportKo"), u("献立明細ﾃﾞｰﾀ"), QStringLiteral("inportKo_Lib_Ry_s")))
        return false;
    c.StepProgress();
    // The food links follow the same four passes as the dish rows. The last statement then sets
    // Junbi: for a food with Ref below 100 it is GrossWeightRecalc's gross weight from Syoumi, Ref
    // and Wca, rounded to 2 places. If Ref is 100 or more, or no food is found, Junbi is 0.
    const QString zmstErr = late("Update InportZmst");
    // The gross weight from the food finally used: an older user food that
    // moved to another number takes its own refuse rate, not the number's old owner's.
    if (!(c.Exec(QStringLiteral("UPDATE inportKo_Lib_Ry_s AS s SET PecNo = "
                                "(SELECT z.PecNo FROM Zmst z WHERE z.Code = s.Z_code ORDER BY z.PecNo LIMIT 1)"),
                 zmstErr)
          && c.Exec(QStringLiteral("UPDATE inportKo_Lib_Ry_s AS s SET NewZ_code = i.NewCode, PecNo = i.PecNo "
                                   "FROM inportZmst i WHERE i.Z_Code = s.Z_code"),
                    zmstErr)
          && c.Exec(QStringLiteral("UPDATE inportKo_Lib_Ry_s AS s SET NewZ_code = "
                                   "(SELECT z.Code FROM Zmst z WHERE z.PecNo = s.PecNo)"),
                    zmstErr)
          && c.Exec(refusedTable(), zmstErr)
          && c.Exec(QStringLiteral("UPDATE inportKo_Lib_Ry_s SET PecNo = NULL WHERE Z_code IN (SELECT Z_Code FROM ")
                        + QLatin1String(kRefused) + QStringLiteral(")"),
                    zmstErr)
          && c.Exec(QStringLiteral("UPDATE inportKo_Lib_Ry_s AS s SET Junbi = COALESCE((SELECT CASE WHEN z.Ref < 100 "
                                   "THEN round(%1, 2) ELSE 0 END FROM Zmst z WHERE z.PecNo = s.PecNo), 0)")
                        .arg(GrossWeightRecalc::netToGrossSql(QStringLiteral("CAST(s.Syoumi AS REAL)"),
                                                              QStringLiteral("z.Ref"), QStringLiteral("z.Wca"))),
                    zmstErr)))
        return false;
    c.StepProgress();
    return true;
}

// ---- persons ----

bool OldDataImport::InportParson()
{
    // Copies the staged persons into Parson and their data rows into ParsonalData. Data rows with
    // a NULL Parson are skipped.
    if (!CopyParsonData())
        return false;
    const auto name = [](const char* step) {
        return QStringLiteral("TConvFrm.InportParson-\"%1\"ExecuteErr!!").arg(QString::fromLatin1(step));
    };
    return c.Exec(QStringLiteral("INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) "
                                 "SELECT Code, Name, Mk_date, Type, Parent, Diary FROM inportParson ORDER BY Code"),
                  name("Insert Parson"))
        && c.Exec(QStringLiteral("INSERT INTO ParsonalData (Parson, UserOriginal, age, sex, mens, preg, tall, weight, "
                                 "ActivityLevel, memo, SetConst, GoalWeight, SetBMS, BMS, IncWeight, SetStoreUp, StoreUp, "
                                 "Activity) SELECT Parson, UserOriginal, age, sex, mens, preg, tall, weight, ActivityLevel, "
                                 "memo, SetConst, GoalWeight, SetBMS, BMS, IncWeight, SetStoreUp, StoreUp, Activity "
                                 "FROM inportParsonalData WHERE Parson IS NOT NULL ORDER BY rowid"),
                  name("Insert ParsonalData"));
}

// Stages a root folder and one Type 5 person per row of the person file, all under the placeholder
// parent 1 with Code 0. Their data rows follow, and out-of-bound persons are dropped. The
// remaining persons are then renumbered, hung under the first folder, and linked to their data
// rows.
bool OldDataImport::CopyParsonData()
{
    const auto name = [](const char* step) {
        return QStringLiteral("TConvFrm.InportParson-\"%1\"ExecuteErr!!").arg(QString::fromLatin1(step));
    };
    const QString now = ImportContext::Now();
    const QString person = imp("個人ﾃﾞｰﾀﾌｧｲﾙ");
    const QString key = ImportContext::CodeText(q("個人ｷｰ"));
    c.SetProgress(u("個人情報の取り込み中"), 5);
    if (!c.Exec(QStringLiteral("INSERT INTO inportParson (Code, OldCode, Name, Mk_date, Type, Parent, Diary) "
                               "VALUES (0, '0', ?1, ?2, 1, 0, 0)"),
                name("Insert InportParson0"), {ImportContext::RootFolderName(), now}))
        return false;
    c.StepProgress();
    if (!c.Exec(QStringLiteral("INSERT INTO inportParson (Code, OldCode, Name, Mk_date, Type, Parent, Diary) "
                               "SELECT 0, %1, substr(%2, 1, %4), ?1, 5, 1, 0 FROM %3 ORDER BY rowid")
                    .arg(key, q("個人名称"), person)
                    .arg(foreign::kNameChars),
                name("Insert inportParson1"), {now}))
        return false;
    c.StepProgress();
    // The age and the codes are staged as the older version keeps them
    // (numbers as read, so that a fraction or a number beyond any code stays
    // out of its bound), checked, and only then turned into the program's.
    const auto code = [](const char* column) { return QStringLiteral("CAST(%1 AS NUMERIC)").arg(q(column)); };
    // An empty pregnancy stage reads as 6, and empty height and weight read as 0. mens is 1 only
    // when the stored value is the integer 1, and an empty value counts as 2, giving 0. Every goal
    // and setting column starts at 0, and Parson starts at 0 until the linking pass.
    if (!c.Exec(QStringLiteral("INSERT INTO inportParsonalData (OldCode, Parson, age, sex, ActivityLevel, tall, weight, "
                               "preg, mens, memo, UserOriginal, SetConst, SetGoalWeight, GoalWeight, SetBMS, BMS, IncWeight, "
                               "SetStoreUp, StoreUp, Activity) "
                               "SELECT %1, 0, %2, %3, %4, "
                               "COALESCE(CAST(%5 AS REAL), 0), COALESCE(CAST(%6 AS REAL), 0), COALESCE(%7, 6), "
                               "CASE WHEN COALESCE(CAST(%8 AS INTEGER), 2) = 1 THEN 1 ELSE 0 END, %9, "
                               "0, 0, 0, 0, 0, 0, 0, 0, 0, 0 FROM %10 ORDER BY rowid")
                    .arg(key, code("年齢"), code("性別"), code("労作強度"), q("身長"), q("体重"), code("妊娠"), q("閉経"),
                         q("備考"), person),
                name("Insert inportParsonalData")))
        return false;
    // A person whose data are out of the person editor's bounds is left out whole.
    if (!c.LeaveOutOf(QStringLiteral("InportParson"), u("個人ﾃﾞｰﾀﾌｧｲﾙ"), QStringLiteral("inportParsonalData"), {},
                      QStringLiteral("DELETE FROM inportParson WHERE Type = 5 AND OldCode IN "
                                     "(SELECT inportParsonalData.OldCode FROM inportParsonalData WHERE %1)")))
        return false;
    // The age in whole years; sex and level less one; the stage p as p when
    // p <= 2, else p - 1, and 6 (none) as 0.
    if (!c.Exec(QStringLiteral("UPDATE inportParsonalData SET age = CAST(age AS INTEGER), sex = sex - 1, "
                               "ActivityLevel = ActivityLevel - 1, "
                               "preg = CASE WHEN preg <= 2 THEN preg WHEN preg = 6 THEN 0 ELSE preg - 1 END"),
                name("Insert inportParsonalData")))
        return false;
    c.StepProgress();
    qint64 n = 0;
    int count = 0;
    if (!c.NextCode(QStringLiteral("Parson"), 16, n, name("GetNewCD")))
        return false;
    try {
        count = c.Con().scalar(QStringLiteral("SELECT count(*) FROM inportParson")).toInt();
    } catch (const db::DbError&) {
        c.Log(name("GetNewCD"));
        return false;
    }
    // The total counts two steps per person row: one in the renumbering and one in the linking
    // pass.
    c.SetProgress(u("個人情報（栄養分析）コード再設定"), count * 2);
    if (!walkCodes(QStringLiteral("inportParson"), QStringLiteral("rowid"), n, name("GetNewCD")))
        return false;
    // Every row that is not a folder hangs under the first folder, which is the root staged first.
    if (!c.Exec(QStringLiteral("UPDATE inportParson SET Parent = (SELECT r.Code FROM inportParson r WHERE r.Type = 1 "
                               "ORDER BY r.rowid LIMIT 1) WHERE Type <> 1"),
                name("GetNewCD")))
        return false;
    // Each person's data row follows its new code (the second pass).
    try {
        // Only the first person with a given old key links the data rows of that key. A later
        // person with the same key is still copied but gets no data row.
        const db::RowSet persons = c.Con().query(QStringLiteral("SELECT Code, OldCode, Type FROM inportParson ORDER BY rowid"));
        QSet<QString> linked;
        for (int r = 0; r < persons.count(); ++r) {
            const QString old = persons.value(r, 1).toString();
            if (persons.value(r, 2).toInt() == 5 && !linked.contains(old)) {
                linked.insert(old);
                c.Con().execute(QStringLiteral("UPDATE inportParsonalData SET Parson = ?1 WHERE OldCode = ?2"),
                                {persons.value(r, 0), old});
            }
            c.StepProgress();
        }
    } catch (const db::DbError&) {
        c.Log(name("Update inportParsonData"));
        return false;
    }
    return true;
}

} // namespace zz
