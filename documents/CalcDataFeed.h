#pragma once
// w_CalcData, the rows every calculation and report reads: the one place that
// empties and fills it, from a dish's rows in memory or from a menu's dish and
// ingredient tables. Each call joins the caller's transaction and throws
// db::DbError; the caller logs its own line.
#include "documents/PasteFragments.h"
#include "documents/RyDataRecord.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>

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
        QList<PasteFragments::NewKey> keys; // this menu's rows in both tables
        qint32 dCode = 0;
        QString dName; // an SQL literal
        qint32 kCode = 0;
        QString kDay; // an SQL expression
        // Adds the gross weight, the per-serving weights and the unit, and
        // leaves out ingredients whose food is not in the food master.
        bool withGross = false;
    };
    // Grams per person in REAL, a dish without servings counting as one, in
    // the order of meal, dish and ingredient.
    static QString MenuSql(const MenuSource& m);
};

} // namespace zz
