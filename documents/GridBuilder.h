#pragma once
// The diary window's day grid: one row per ingredient of the day in
// w_Grid_Ry_s (grams per serving), read back through D_Ry_Grid, or
// w_D_Ry_Grid for a day with unsaved edits, as one row per dish with the
// meal name, the dish name and one column per nutrient.
//
// rebuild runs its three statements in one transaction; the layer's lock is
// held for all of it, so it may run on a worker thread against the program's
// connection. It takes values only, never a document.

#include "platform/db/Database.h"

#include <QString>

#include <optional>

namespace zz {

class GridBuilder {
public:
    // The failure's log line (the statement's text appended for the writes),
    // or nothing on success. A failure rolls back.
    static std::optional<QString> rebuild(db::Connection& c, qint32 diary, qint32 day, bool edited);
    // The grid's rows for the day; throws db::DbError.
    static db::RowSet read(db::Connection& c, qint32 diary, qint32 day, bool edited);
};

} // namespace zz
