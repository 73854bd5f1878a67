/*
 * Runs the two imports on the shared connection. Each one fills the import database through the
 * Materialiser, empties the staging tables, and keeps the import database attached with its views
 * for the life of an Attached guard. It then runs the steps inside transactions and recalculates
 * the gross weights. ConvOldData puts every step and the recalculation in one transaction, so a
 * failure leaves nothing. ConvOnyxData gives each step its own transaction and reports which steps
 * committed. Both set env.leftOut to zero first and refill it only after a commit. Once the
 * progress window has been shown, every exit closes it through closeProgress.
 */
#include "exchange/ImportDriver.h"

#include "core/app/TZezozida.h"
#include "core/database/GrossWeightRecalc.h"
#include "exchange/ImportStaging.h"
#include "exchange/Materialiser.h"
#include "platform/db/Database.h"

#include <functional>
#include <optional>

namespace zz {

namespace {

// The import database attached, and the views over it, for one run.
class Attached {
public:
    Attached(db::Connection& con, Materialiser& m) : m_con(con), m_m(m) {}
    // Views go before the schema they read. Detach first checks whether the schema is attached, so
    // the guard can also end after a failed open.
    ~Attached()
    {
        OldDataImport::DropViews(m_con);
        m_m.Detach(m_con);
    }
    // The views are created only when the attach succeeded. Either failure writes the same single
    // line, to env.log when it is set and otherwise to the program's log.
    bool open(const ImportDriver::Env& env)
    {
        QString why;
        if (m_m.Attach(m_con) && OldDataImport::CreateViews(m_con, &why))
            return true;
        const QString line = QStringLiteral("TConvFrm-ImportDatabase Attach ERR!");
        env.log ? env.log(line) : TZezozida::log(line);
        return false;
    }

private:
    db::Connection& m_con;
    Materialiser& m_m;
};

void closeProgress(const ImportDriver::Env& env)
{
    if (env.progress)
        env.progress->Close();
}

// keepList is passed on to Reculc. The older import passes false, since it recalculates once at
// the end. Each catering step passes true, so the list stays for the steps after it.
bool recalculate(const ImportDriver::Env& env, db::Connection& con, bool keepList)
{
    return GrossWeightRecalc::Reculc(con, env.recalcProgress, env.log ? env.log : LogWriter(&TZezozida::log),
                                     keepList);
}

} // namespace

// Zero or a negative count gives empty text. Otherwise the count goes into a message that begins
// with \r, so it starts a line of its own after the closing message. For example, 3 gives that
// message with 3 in it.
QString ImportDriver::LeftOutText(int leftOut)
{
    if (leftOut <= 0)
        return {};
    return QStringLiteral("\r値が範囲外のため %1 件のデータを取り込みませんでした。").arg(leftOut);
}

bool ImportDriver::ConvOldData(const Env& env, Materialiser& m, const QString& dbDir, const OldDataImport::Choice& choice)
{
    // Zeroed before any early return, so a failed import reports no rows left out.
    if (env.leftOut)
        *env.leftOut = 0;
    if (!env.con)
        return false;
    db::Connection& con = *env.con;
    // The foreign tables are copied before the staging tables are emptied, so a failed copy leaves
    // the staging tables as they were.
    if (!m.InpDBLinkedchk(dbDir))
        return false;
    ImportStaging::DeleteWorks(&con);
    {
        // Attached is declared before the transaction, so it is destroyed after it. The views are
        // dropped and the schema detached only once the commit or rollback has happened.
        Attached attached(con, m);
        if (!attached.open(env))
            return false;
        ImportContext ctx(con, env.progress, env.newPecNo, env.log);
        // Held in an optional so that a failure to begin can be caught, logged and returned as
        // false before anything runs.
        std::optional<db::Transaction> tx;
        try {
            tx.emplace(con);
        } catch (const db::DbError&) {
            ctx.Log(QStringLiteral("TConvFrm.ConvOldData-BeginTrans ERR!"));
            return false;
        }
        if (env.progress)
            env.progress->Show();
        OldDataImport steps(ctx);
        if (!steps.Run(choice)) {
            closeProgress(env);
            tx->rollback();
            return false;
        }
        closeProgress(env);
        // The gross weights belong to the import: recalculated before it
        // commits, so that a stop leaves no import or a whole one.
        if ((choice.dishes || choice.menus) && !recalculate(env, con, false)) {
            tx->rollback();
            return false;
        }
        try {
            tx->commit();
        } catch (const db::DbError&) {
            // A failed commit is rolled back and logged, and leftOut keeps the zero it was given.
            tx->rollback();
            ctx.Log(QStringLiteral("TConvFrm.ConvOldData-CommitTrans ERR!"));
            return false;
        }
        if (env.leftOut)
            *env.leftOut = ctx.LeftOut();
    }
    return true;
}

bool ImportDriver::ConvOnyxData(const Env& env, Materialiser& m, const QString& onyxPath,
                                const OnyxImport::Choice& choice, OnyxCommitted* committed)
{
    // Every flag starts false, and the caller's copy is reset before any work, so a failure before
    // the first step reports nothing committed.
    OnyxCommitted done;
    if (committed)
        *committed = done;
    if (env.leftOut)
        *env.leftOut = 0;
    if (!env.con)
        return false;
    db::Connection& con = *env.con;
    ImportContext ctx(con, env.progress, env.newPecNo, env.log);
    if (env.progress)
        env.progress->Show();
    // This label covers the linking and also the first part of the foods step, which passes no
    // label of its own.
    ctx.SetProgress(QStringLiteral("データリンク中"), 1);
    if (!m.InpOnyxLinkedchk(onyxPath)) {
        closeProgress(env);
        return false;
    }
    ImportStaging::DeleteWorks(&con);
    {
        Attached attached(con, m);
        if (!attached.open(env)) {
            closeProgress(env);
            return false;
        }
        // One transaction per step: a failure rolls back that step only.
        const auto step = [&](const char* label, const std::function<bool()>& run, bool& flag) {
            std::optional<db::Transaction> tx;
            try {
                tx.emplace(con);
            } catch (const db::DbError&) {
                ctx.Log(QStringLiteral("TConvFrm.ConvOnyxData-BeginTrans ERR!"));
                return false;
            }
            if (label)
                ctx.SetProgress(QString::fromUtf8(label), 1);
            // Each step commits with the gross weights of what it brought;
            // the list stays for the steps after it.
            if (!run() || !recalculate(env, con, true)) {
                tx->rollback();
                return false;
            }
            try {
                tx->commit();
            } catch (const db::DbError&) {
                tx->rollback();
                ctx.Log(QStringLiteral("TConvFrm.ConvOnyxData-CommitTrans ERR!"));
                return false;
            }
            // The flag and the reported count change only after a commit. For example, if the
            // foods step left out 2 rows and the dish step fails after leaving out 3 more, leftOut
            // stays 2 and dishCabinets stays false.
            flag = true;
            if (committed)
                *committed = done;
            // Only what was committed counts as left out.
            if (env.leftOut)
                *env.leftOut = ctx.LeftOut();
            return true;
        };
        OnyxImport steps(ctx);
        bool ok = true;
        // Nothing runs unless a cabinet kind is chosen. The foods go first because both cabinet
        // steps come after them, and each cabinet step runs only while ok holds.
        if (choice.dishCabinets || choice.menuCabinets) {
            // InportZai runs under the linking label. ConvZai then relabels the window before it
            // copies the food data.
            ok = step(nullptr, [&] {
                if (!steps.InportZai())
                    return false;
                ctx.SetProgress(QStringLiteral("材料データコピー中"), 1);
                return steps.ConvZai();
            }, done.foods);
            if (ok && choice.dishCabinets)
                ok = step("料理キャビネット変換中", [&] { return steps.InportRyCab(); }, done.dishCabinets);
            if (ok && choice.menuCabinets)
                ok = step("献立キャビネット変換中", [&] { return steps.InportKoCab(); }, done.menuCabinets);
        }
        closeProgress(env);
        // Every committed step has its gross weights: the list is done with.
        try {
            // The list is emptied after the loop, also when a step failed, and outside any
            // transaction. A failure here is only logged and does not change the result.
            con.execute(QStringLiteral("DELETE FROM w_chg_zai;"));
        } catch (const db::DbError&) {
            ctx.Log(QStringLiteral("TZaiSct.ReCulc--w_chg_Zai Delete-ADOCommandExecute ERR!"));
        }
        if (!ok)
            return false;
    }
    return true;
}

} // namespace zz
