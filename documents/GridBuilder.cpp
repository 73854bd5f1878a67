/*
 * Rebuilds the day grid's work table w_Grid_Ry_s for one diary day, and reads the grid view back.
 * rebuild deletes the diary's rows, copies each ingredient of the day's dishes with its quantity
 * divided by servings, then multiplies by the unit's weight, all in one transaction. read only
 * selects from the view, so it shows what the last rebuild left.
 */
#include "documents/GridBuilder.h"

namespace zz {

std::optional<QString> GridBuilder::rebuild(db::Connection& c, qint32 diary, qint32 day, bool edited)
{
    // An edited day's truth is in the work tables until the diary is saved.
    const QString r = edited ? QStringLiteral("w_D_Ry") : QStringLiteral("D_Ry");
    const QString s = edited ? QStringLiteral("w_D_Ry_s") : QStringLiteral("D_Ry_s");
    // Only the Diary key is bound, so every day of this diary is cleared and the table holds one
    // day per diary at a time.
    const QString del = QStringLiteral("DELETE FROM w_Grid_Ry_s WHERE Diary = ?1;");
    // REAL division: an integer quantity must not be truncated; a dish
    // without servings counts as one, as in the calculation feed.
    const QString ins =
        QStringLiteral("INSERT INTO w_Grid_Ry_s (Diary, Ko, meal, meal_sort, Ry, ry_sort, Z_code, PecNo, z_sort, "
                       "Syoumi, Tanni) "
                       "SELECT R.Diary, R.Ko, R.Meal, Meal.Sort_No, R.Code, R.sort_no, S.Z_code, S.PecNo, S.sort_no, "
                       "CAST(S.Syoumi AS REAL) / (CASE WHEN R.Ninzu > 0 THEN R.Ninzu ELSE 1 END), S.Tanni "
                       "FROM %1 AS R INNER JOIN %2 AS S ON R.Meal = S.Meal AND R.Code = S.Ry AND R.Ko = S.Ko "
                       "AND R.Diary = S.Diary INNER JOIN Meal ON S.Meal = Meal.Code "
                       "WHERE R.Diary = ?1 AND R.Ko = ?2;")
            .arg(r, s);
    // Turns a quantity given in a unit into grams: rows whose Tanni and PecNo match a tan_m row
    // are multiplied by its jyuuryou, and unmatched rows keep their value. Example: Syoumi 3 with
    // Ninzu 2 becomes 1.5, and with jyuuryou 40 it becomes 60.
    const QString upd = QStringLiteral(
        "UPDATE w_Grid_Ry_s SET Syoumi = w_Grid_Ry_s.Syoumi * t.jyuuryou FROM tan_m AS t "
        "WHERE w_Grid_Ry_s.Tanni = t.tan_cd AND w_Grid_Ry_s.PecNo = t.PecNo "
        "AND w_Grid_Ry_s.Diary = ?1 AND w_Grid_Ry_s.Ko = ?2;");
    std::unique_ptr<db::Transaction> tx;
    try {
        tx = std::make_unique<db::Transaction>(c);
    } catch (const std::exception&) {
        // Nothing has been written yet, so there is nothing to roll back.
        return QStringLiteral("TEditDiary-GridWorksSet-ADOConnection ERR!");
    }
    try {
        c.execute(del, {diary});
    } catch (const std::exception&) {
        tx->rollback();
        return QStringLiteral("TEditDiary-GridWorksSet-DeleteADOCommandExecute ERR!");
    }
    // current follows the statement being run, so the log line carries the text of whichever of
    // the insert or the update failed.
    QString current = ins;
    try {
        c.execute(ins, {diary, day});
        current = upd;
        c.execute(upd, {diary, day});
        tx->commit();
    } catch (const std::exception&) {
        tx->rollback();
        return QStringLiteral("TEditDiary-GridWorksSet-InSertADOCommandExecute ERR! ") + current;
    }
    return std::nullopt;
}

db::RowSet GridBuilder::read(db::Connection& c, qint32 diary, qint32 day, bool edited)
{
    const QString view = edited ? QStringLiteral("w_D_Ry_Grid") : QStringLiteral("D_Ry_Grid");
    return c.query(QStringLiteral("SELECT * FROM %1 WHERE Diary = ?1 AND Ko = ?2;").arg(view), {diary, day});
}

} // namespace zz
