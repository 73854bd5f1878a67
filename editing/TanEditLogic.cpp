/*
 * Checks and carries out the portion-unit dialog's OK. check() finds the first problem in the name
 * and weight texts. accept() then fills a copy of the caller's record, gives a new unit its code
 * and order, and, when the caller asked for it, appends the unit through SaveTan. The caller's
 * record is changed only when every step succeeds. Database errors are caught here and only
 * reported through the optional log writer.
 */
#include "editing/TanEditLogic.h"

#include "core/database/ForeignValues.h"
#include "core/messages/Messages.h"
#include "editing/FoodEditLogic.h"

#include <algorithm>

namespace zz {

namespace {
// Message numbers for messageText: a missing name and a missing weight.
constexpr int kMsgNoName = 25;
constexpr int kMsgNoWeight = 26;
} // namespace

TanEditLogic::TanEditLogic(db::Connection& connection, bool saveToTable, LogWriter log)
    : m_con(connection), m_saveToTable(saveToTable), m_log(std::move(log))
{
}

// The checks run in order, and the first failure decides which control gets the focus: an empty
// name, then a weight that is not a number or is not above zero, then a weight that
// foreign::boxRefusal refuses with its own text.
std::optional<TanEditProblem> TanEditLogic::check(const QString& name, const QString& weight)
{
    if (name.isEmpty())
        return TanEditProblem{TanEditControl::Name, messageText(kMsgNoName)};
    double v = 0;
    // A pasted negative weight is no weight either.
    if (!FoodEditLogic::numeric(weight, &v) || v <= 0)
        return TanEditProblem{TanEditControl::Weight, messageText(kMsgNoWeight)};
    if (const QString r = foreign::boxRefusal(QStringLiteral("単位重量"), foreign::kUnitWeight, v); !r.isEmpty())
        return TanEditProblem{TanEditControl::Weight, r};
    return std::nullopt;
}

// Expects a weight that check() passed; the result of numeric() is ignored, so an unpassed text
// would leave the weight at 0.
bool TanEditLogic::accept(TTaniRec& rec, const QString& name, const QString& weight)
{
    double v = 0;
    FoodEditLogic::numeric(weight, &v);
    // All changes go to the copy r; rec is assigned only at the end, so any early false leaves the
    // caller's record as it was.
    TTaniRec r = rec;
    r.tan = name;
    r.jyuuryou = v;
    // Only a record with code 0 asks for a new code and order; an existing code keeps its own
    // order.
    if (r.cd == 0) {
        r.cd = GetNewCode(r.PecNo);
        r.jun = GetNewJun(r.PecNo);
        // Code 0 is the dish editor's "new unit" entry: never write it.
        if (r.cd == 0 || r.jun == 0)
            return false;
    }
    // When m_saveToTable is false, nothing is written and the filled record is returned at once.
    if (m_saveToTable && !SaveTan(r))
        return false;
    rec = r;
    return true;
}

qint32 TanEditLogic::GetNewCode(qint32 pecNo)
{
    try {
        // COALESCE turns a food with no rows into 0. For example, no rows give max(3, 1) = 3, and
        // a largest code of 7 gives 8.
        const qint64 maxCd = m_con.scalar(QStringLiteral("SELECT COALESCE(MAX(tan_cd), 0) FROM tan_m WHERE PecNo = ?"),
                                          {pecNo}).toLongLong();
        return qint32(std::max<qint64>(3, maxCd + 1));
    } catch (const db::DbError&) {
        log(QStringLiteral("TTanEdit.GetNewCode-DBOpenErr!!"));
        return 0;
    }
}

qint32 TanEditLogic::GetNewJun(qint32 pecNo)
{
    try {
        // A food with no rows starts from 2, so its first added unit gets order 3, after g and kg.
        // A largest order of 5 gives 6.
        const qint64 maxJun = m_con.scalar(QStringLiteral("SELECT COALESCE(MAX(jun), 2) FROM tan_m WHERE PecNo = ?"),
                                           {pecNo}).toLongLong();
        return qint32(maxJun + 1);
    } catch (const db::DbError&) {
        log(QStringLiteral("TTanEdit.GetNewJun-DBOpenErr!!"));
        return 0;
    }
}

bool TanEditLogic::SaveTan(const TTaniRec& rec)
{
    // step always names the stage that was reached, so the logged text tells where the exception
    // was thrown.
    QString step = QStringLiteral("TTanEdit.Save-DBConnection-Error");
    try {
        db::Transaction tx(m_con);
        step = QStringLiteral("TTanEdit.SaveTan-TableOpen-Error");
        // The count is read inside the transaction, before any insert, so it tells whether this
        // food had any unit row at all.
        const bool none = m_con.scalar(QStringLiteral("SELECT COUNT(*) FROM tan_m WHERE PecNo = ?"), {rec.PecNo}).toLongLong() == 0;
        step = QStringLiteral("TTanEdit.SaveTan-Write-Error");
        const QString ins = QStringLiteral("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) VALUES (?, ?, ?, ?, ?, ?)");
        // A food without unit rows first gets g (code 1, order 1, 1 g) and kg (code 2, order 2,
        // 1000 g). This is done only when the new code is above 2, so it cannot collide with them.
        if (none && rec.cd > 2) {
            m_con.execute(ins, {rec.syoku_cd, rec.PecNo, 1, QStringLiteral("g"), 1, 1.0});
            m_con.execute(ins, {rec.syoku_cd, rec.PecNo, 2, QStringLiteral("kg"), 2, 1000.0});
        }
        m_con.execute(ins, {rec.syoku_cd, rec.PecNo, rec.cd, rec.tan, rec.jun, rec.jyuuryou});
        // Commit comes only after every insert; a failed insert skips it and returns false.
        tx.commit();
        return true;
    } catch (const db::DbError&) {
        log(step);
        return false;
    }
}

// Logging is optional; without a writer, the failures stay silent and only the return values
// report them.
void TanEditLogic::log(const QString& line) const
{
    if (m_log)
        m_log(line);
}

} // namespace zz
