/*
 * Reads the Ene table and each nutrient's table into plain row structs for IntakeCalc. Each reader
 * clears its output, runs one query and returns false when the query throws. It then skips rows
 * missing the keys it needs and keeps value columns optional, so a null stays distinct from 0.
 */
#include "evaluation/IntakeTableReader.h"

#include "platform/db/Database.h"

namespace zz {

namespace {

std::optional<double> optDouble(const db::RowSet& rs, int r, const QString& c)
{
    // Keeping null as nullopt lets IntakeCalc's sums tell an all-null column from a zero total.
    if (rs.isNull(r, c))
        return std::nullopt;
    return rs.toDouble(r, c);
}

// Returns true at the first null among the named columns.
bool anyNull(const db::RowSet& rs, int r, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (rs.isNull(r, QString::fromLatin1(n)))
            return true;
    }
    return false;
}

} // namespace

bool IntakeTableReader::readEnergy(db::Connection& db, std::vector<EnergyTableRow>& rows)
{
    // Clearing first means a failed read leaves an empty vector.
    rows.clear();
    db::RowSet rs;
    try {
        rs = db.query(QStringLiteral("SELECT Ene.older_min, Ene.older_max, Ene.Sex, "
                                     "Ene.activityLevel, Ene.Preg, Ene.ene FROM Ene;"));
    } catch (const std::exception&) {
        return false;
    }
    rows.reserve(size_t(rs.count()));
    for (int r = 0; r < rs.count(); ++r) {
        // A stage row is selected by its stage alone; a base row needs all keys.
        if (rs.isNull(r, QStringLiteral("Preg")))
            continue;
        // IntakeCalc::energy selects a row with Preg above 0 by its stage alone, so only base rows
        // need their band, sex and level.
        const bool stageRow = rs.toInt(r, QStringLiteral("Preg")) > 0;
        if (!stageRow && anyNull(rs, r, {"older_min", "older_max", "Sex", "activityLevel"}))
            continue;
        EnergyTableRow e;
        e.olderMin = rs.toDouble(r, QStringLiteral("older_min"));
        e.olderMax = rs.toDouble(r, QStringLiteral("older_max"));
        e.sex = int(rs.toInt(r, QStringLiteral("Sex")));
        e.activityLevel = int(rs.toInt(r, QStringLiteral("activityLevel")));
        e.preg = int(rs.toInt(r, QStringLiteral("Preg")));
        // A matched row with a null ene adds nothing to the energy sum.
        e.ene = optDouble(rs, r, QStringLiteral("ene"));
        rows.push_back(e);
    }
    return true;
}

bool IntakeTableReader::readNutrient(db::Connection& db, const QString& table,
                                     std::vector<IntakeTableRow>& rows)
{
    rows.clear();
    db::RowSet rs;
    try {
        // The table name comes from the property list; it is quoted as a name.
        rs = db.query(QStringLiteral("SELECT older_min, older_max, Sex, mens, preg, "
                                     "EAR, RDA, AI, UL, DG, GoalUL FROM ")
                      + db::quoteIdent(table) + QLatin1Char(';'));
    } catch (const std::exception&) {
        return false;
    }
    rows.reserve(size_t(rs.count()));
    for (int r = 0; r < rs.count(); ++r) {
        // All five keys are required, including on stage rows, because IntakeCalc::nutrient
        // filters every row by band and sex before it checks the stage.
        if (anyNull(rs, r, {"older_min", "older_max", "Sex", "mens", "preg"}))
            continue;
        IntakeTableRow t;
        t.olderMin = rs.toDouble(r, QStringLiteral("older_min"));
        t.olderMax = rs.toDouble(r, QStringLiteral("older_max"));
        t.sex = int(rs.toInt(r, QStringLiteral("Sex")));
        t.mens = rs.toBool(r, QStringLiteral("mens"));
        t.preg = int(rs.toInt(r, QStringLiteral("preg")));
        // A null value column makes IntakeCalc::nutrient report Incomplete when every matched row
        // holds null there.
        t.ear = optDouble(rs, r, QStringLiteral("EAR"));
        t.rda = optDouble(rs, r, QStringLiteral("RDA"));
        t.ai = optDouble(rs, r, QStringLiteral("AI"));
        t.ul = optDouble(rs, r, QStringLiteral("UL"));
        t.dg = optDouble(rs, r, QStringLiteral("DG"));
        t.goalUL = optDouble(rs, r, QStringLiteral("GoalUL"));
        rows.push_back(t);
    }
    return true;
}

} // namespace zz
