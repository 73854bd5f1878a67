/*
 * Builds report sources and opens their connections. open() picks, in order, the reading's shared
 * connection, the caller's connection, or a new read-only connection on the path. withOneReading
 * opens one connection, keeps it in the copy and reads the calculation rows on it once, so later
 * open() calls on that copy return the same connection.
 */
#include "evaluation/ReportSource.h"

#include "core/app/TZezozida.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "evaluation/CalcReading.h"

namespace zz::calc {

ReportSource ReportSource::program()
{
    return ReportSource(Zezozida ? Zezozida->DefaultConnectionStr() : QString());
}

ReportSource ReportSource::withOneReading(bool diary, qint64 code, const QStringList& columns) const
{
    try {
        ReportSource out = *this;
        out.m_shared = open();
        out.m_reading = readCalcReading(*out.m_shared, diary, code, columns, opensNewConnections());
        return out;
    } catch (const std::exception&) {
        return *this;
    }
}

std::vector<NutritionProperty> ReportSource::loadedNutritionProperties()
{
    std::vector<NutritionProperty> out;
    if (!NutritionPropertys)
        return out;
    for (int i = 0; i < NutritionPropertys->Count(); ++i)
        if (const NutritionProperty* p = NutritionPropertys->Get(i))
            out.push_back(*p);
    return out;
}

bool ReportSource::printDate()
{
    return Zezozida ? Zezozida->PrintDate() : true;
}

std::shared_ptr<db::Connection> ReportSource::open() const
{
    if (m_shared)
        return m_shared;
    if (m_conn)
        return std::shared_ptr<db::Connection>(m_conn, [](db::Connection*) {}); // the caller's to close
    if (m_path.isEmpty())
        throw db::DbError(QStringLiteral("no database"));
    db::ConnectionOptions o;
    o.path = m_path;
    o.readOnly = true;
    o.savedQueriesOnDemand = true; // most reports read base tables only
    o.sqliteMutex = false;          // read under the connection's lock only
    return db::ConnectionFactory::open(o);
}

} // namespace zz::calc
