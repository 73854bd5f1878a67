/*
 * Names the staging tables of both imports and empties them. Each table has its own DELETE and
 * catches its own error, so one table that cannot be emptied does not keep the rest from being
 * emptied.
 */
#include "exchange/ImportStaging.h"

#include "core/app/TZezozida.h"
#include "platform/db/Database.h"

namespace zz {

const QStringList& ImportStaging::Tables()
{
    // Built once on the first call: the older version's tables first, then the catering system's.
    // DeleteWorks walks them in this order.
    static const QStringList tables{
        // the older version's import
        QStringLiteral("inportRy_Lib"), QStringLiteral("inportRy_Lib_s"), QStringLiteral("inportZmst"),
        QStringLiteral("inportZai"), QStringLiteral("inportTan_m"), QStringLiteral("inportry_cab"),
        QStringLiteral("inportry"), QStringLiteral("inportry_s"), QStringLiteral("inportKo_Lib"),
        QStringLiteral("inportKo_Lib_Ry"), QStringLiteral("inportKo_Lib_Ry_s"), QStringLiteral("inportParson"),
        QStringLiteral("inportParsonalData"),
        // the catering system's import
        QStringLiteral("Inportko_cab"), QStringLiteral("Inportko"), QStringLiteral("Inportko_ryouri"),
        QStringLiteral("Inportko_ryouri_s"), QStringLiteral("InportSyokusyu"), QStringLiteral("Inportsy_kondate"),
        QStringLiteral("Inportsy_ryouri"), QStringLiteral("Inportsy_ryouri_s"), QStringLiteral("Inportsyoku_su")};
    return tables;
}

bool ImportStaging::DeleteWorks(db::Connection* con)
{
    // Without a connection nothing is deleted. The failure is logged and false returned.
    if (!con) {
        TZezozida::log(QStringLiteral("TConvFrm.DeleteWorks-ADOConnection ERR!"));
        return false;
    }
    bool ok = true;
    for (const QString& t : Tables()) {
        try {
            // The names are quoted because they mix upper and lower case.
            con->execute(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(t)));
        } catch (const db::DbError&) {
            TZezozida::log(QStringLiteral("TConvFrm.DeleteWorks-SQLExecuteErr!!"));
            // The failure is remembered, and the loop goes on to the next table.
            ok = false;
        }
    }
    return ok;
}

} // namespace zz
