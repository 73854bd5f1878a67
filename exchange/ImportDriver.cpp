#include "exchange/ImportDriver.h"

#include "core/GrossWeightRecalc.h"
#include "core/TZezozida.h"
#include "exchange/ImportStaging.h"
#include "exchange/Materialiser.h"

namespace zz {

namespace {

// The import database attached, and the views over it, for one run.
class Attached {
public:
    Attached(db::Connection& con, Materialiser& m) : m_con(con), m_m(m) {}
    ~Attached()
    {
        OldDataImport::DropViews(m_con);
        m_m.Detach(m_con);
    }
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

} // namespace

bool ImportDriver::ConvOldData(const Env& env, Materialiser& m, const QString& dbDir, const OldDataImport::Choice& choice)
{
    if (!env.con)
        return false;
    db::Connection& con = *env.con;
    if (!m.InpDBLinkedchk(dbDir))
        return false;
    ImportStaging::DeleteWorks(&con);
    {
        Attached attached(con, m);
        if (!attached.open(env))
            return false;
        ImportContext ctx(con, env.progress, env.newPecNo, env.log);
        try {
            con.begin();
        } catch (const db::DbError&) {
            ctx.Log(QStringLiteral("TConvFrm.ConvOldData-BeginTrans ERR!"));
            return false;
        }
        if (env.progress)
            env.progress->Show();
        OldDataImport steps(ctx);
        if (!steps.Run(choice)) {
            closeProgress(env);
            con.rollback();
            return false;
        }
        try {
            con.commit();
        } catch (const db::DbError&) {
            closeProgress(env);
            con.rollback();
            ctx.Log(QStringLiteral("TConvFrm.ConvOldData-CommitTrans ERR!"));
            return false;
        }
        closeProgress(env);
    }
    if (choice.dishes || choice.menus)
        GrossWeightRecalc::Reculc(con, env.recalcProgress, env.log ? env.log : LogWriter(&TZezozida::log));
    return true;
}

} // namespace zz
