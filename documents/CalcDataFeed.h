#pragma once
// w_CalcData, the rows every calculation and report reads: the one place that
// empties and fills it, from a dish's rows in memory, from a menu's dish and
// ingredient tables, or from the days of a diary's period. Values are bound.
// Each call joins the caller's transaction and throws db::DbError; the caller
// logs its own line.
#include "documents/RyDataRecord.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace zz {

class CalcDataFeed {
public:
    static void Clear(db::Connection& c);

    // One serving of a dish: a row per ingredient row in row order, net grams
    // per person, stamped `now`.
    static void AppendDish(db::Connection& c, const RyDataList& rows, int servings, const QDateTime& now);

    // A menu's rows from a pair of tables (stored or work).
    struct MenuSource {
        QString dishes;
        QString ingredients;
        QList<std::pair<QString, qint64>> keys; // column and code of this menu's rows in both tables
        qint32 dCode = 0;
        QString dName;
        qint32 kCode = 0;
        QVariant kDay;
    };
    // Grams per person in REAL, a dish without servings counting as one, in
    // the order of meal, dish and ingredient.
    static void AppendMenu(db::Connection& c, const MenuSource& m);

    // One day menu of a period.
    struct PeriodDay {
        qint32 code = 0; // Ko
        QDate date;      // KDay
        bool work = false; // edited: its rows are in the work tables
    };
    struct Period {
        qint32 diary = 0;  // DCode
        QString diaryName; // DName
        QList<PeriodDay> days; // in the order they are fed
    };
    // The days' rows as AppendMenu gives them, day after day in the order
    // given, in one statement (the days themselves and the food master's
    // unit weights go first into TEMP tables of c, PeriodDays and
    // PeriodUnits); with the gross weight, the per-serving weights
    // and the unit, leaving out ingredients whose food is not in the food
    // master.
    static void AppendPeriod(db::Connection& c, const Period& p);
};

} // namespace zz
