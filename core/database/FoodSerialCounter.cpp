/*
 * Tracks the highest food serial number (PecNo) in zmst and hands out the next one. GetMaxPecNo
 * and NewPecNo both go through readMax, which reads an empty table as 0 and gives nothing when the
 * query throws. GetMaxPecNoFromFile first opens its own connection on the food file in the data
 * directory.
 */
#include "core/database/FoodSerialCounter.h"

#include <QDir>

#include <algorithm>

namespace zz {

std::optional<qint32> FoodSerialCounter::readMax(db::Connection& c)
{
    try {
        const QVariant v = c.scalar(QStringLiteral("SELECT Max(zmst.PecNo) AS MaxPecNo FROM zmst;"));
        // Max over an empty table comes back NULL, which reads as 0.
        return v.isValid() && !v.isNull() ? qint32(v.toLongLong()) : 0;
    } catch (const std::exception&) {
        if (m_log)
            m_log(QStringLiteral("TZezozida.GetMaxPecNo-zmst-SQLExecute-Error"));
        return std::nullopt;
    }
}

bool FoodSerialCounter::GetMaxPecNo(db::Connection& c)
{
    const auto m = readMax(c);
    if (!m)
        return false;
    FMaxPecNo = *m;
    return true;
}

bool FoodSerialCounter::GetMaxPecNoFromFile(const QString& dataDir)
{
    std::unique_ptr<db::Connection> c;
    try {
        c = db::ConnectionFactory::openPlain(QDir(dataDir).filePath(QString::fromLatin1(kFoodFile)), true);
    } catch (const std::exception&) {
        if (m_log)
            m_log(QStringLiteral("TZezozida.GetMaxPecNo-DBConnection-Error"));
        return false;
    }
    return GetMaxPecNo(*c);
}

std::optional<qint32> FoodSerialCounter::NewPecNo(db::Connection& c)
{
    const auto m = readMax(c);
    if (!m)
        return std::nullopt;
    // Takes the larger of the cached and stored maximum, plus one. With a cached 7 and a table
    // maximum of 5 it returns 8, so a number already handed out but not yet saved is not given
    // again.
    FMaxPecNo = std::max(FMaxPecNo, *m) + 1;
    return FMaxPecNo;
}

} // namespace zz
