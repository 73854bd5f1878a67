/*
 * Supplies the default nutrient column list, a connection getter that reports a missing connection
 * as null instead of throwing, and the compiled-in program stamp.
 */
#include "documents/DocumentEnvironment.h"

#include "core/nutrients/CompiledNutrients.h"
#include "platform/Version.h"

namespace zz {

const QStringList& defaultNutrientColumns()
{
    // Built once, on the first call, in compiledNutrients() order.
    static const QStringList cols = [] {
        QStringList out;
        for (const CompiledNutrient& n : compiledNutrients())
            out << n.column;
        return out;
    }();
    return cols;
}

db::Connection* DocumentEnvironment::SharedConnection()
{
    try {
        return &Connection();
    } catch (const db::DbError&) {
        return nullptr;
    }
}

DocumentEnvironment::ProgramStamp DocumentEnvironment::Program()
{
    return {QString::fromLatin1(kEditionCode), kVersionMajor, kVersionMinor, kVersionRelease};
}

} // namespace zz
