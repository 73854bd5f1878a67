#include "evaluation/ReportSource.h"

#include "core/TNutritionPropertys.h"
#include "core/TZezozida.h"

namespace zz::calc {

std::vector<NutritionProperty> loadedNutritionProperties()
{
    std::vector<NutritionProperty> out;
    if (!NutritionPropertys)
        return out;
    for (int i = 0; i < NutritionPropertys->Count(); ++i)
        if (const NutritionProperty* p = NutritionPropertys->Get(i))
            out.push_back(*p);
    return out;
}

QString defaultMainDatabase()
{
    return Zezozida ? Zezozida->DefaultConnectionStr() : QString();
}

std::unique_ptr<zz::db::Connection> openReportConnection(const QString& path)
{
    if (path.isEmpty())
        throw zz::db::DbError(QStringLiteral("no database"));
    return zz::db::ConnectionFactory::open(path, true);
}

} // namespace zz::calc
