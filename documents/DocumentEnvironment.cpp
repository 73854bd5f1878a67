#include "documents/DocumentEnvironment.h"

#include "platform/Version.h"

namespace zz {

const QStringList& defaultNutrientColumns()
{
    static const QStringList cols = {
        "Ene", "Wat", "Pro", "Ami", "Lip", "Tri", "Car", "Ash", "Nat", "Kal",
        "Cal", "Mag", "Pho", "Iro", "Zin", "Cop", "Man", "Iod", "Sel", "Chr",
        "Mol", "Ret", "Caa", "Cab", "Cry", "BCa", "ERe", "ViD", "ToA", "ToB",
        "ToG", "ToD", "ViK", "VB1", "VB2", "Nia", "VB6", "B12", "Fol", "Pan",
        "Bio", "ViC", "Sat", "Mon", "Pol", "Cho", "Sol", "Ins", "Tot", "ESa",
        "Alc", "Ntr", "The", "Caf", "Tan", "Pfe", "Ace", "Cft", "Ora", "Vlm"};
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
