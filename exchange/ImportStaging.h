#pragma once
// The staging tables the imports fill (in the work database): emptied before
// each import. w_chg_zai is not among them: it holds recalculations still
// pending from earlier saves, which an import that writes no foods must keep.

#include <QStringList>

namespace zz::db {
class Connection;
}

namespace zz {

class ImportStaging {
public:
    static const QStringList& Tables();
    // Deletes every row of each staging table on the connection, outside any
    // transaction. A table that cannot be emptied writes its log line and the
    // rest are still emptied; false when anything failed.
    static bool DeleteWorks(db::Connection* con);
};

} // namespace zz
