#pragma once
// The older version's foods, dishes, menu groups and persons copied from the
// import database (schema "imp", the older version's Japanese names) into the
// libraries, through the "inport" staging tables. Every step runs inside the
// caller's transaction on the shared connection and returns false, with one
// log line, on its first failure.
//
// Where the older data would come out wrong, the steps keep it sound:
// - an older user food found already present (same name), also after being
//   moved to a free number, keeps its mapping to that food and is not
//   inserted again;
// - dish ingredient rows whose food cannot be resolved are left out, as the
//   menu import leaves them out;
// - parents are looked up among folders and ingredient links among dishes;
//   a row without its parent hangs under the import's root folder;
// - a menu dish code already used in its menu takes the menu's largest + 1;
// - a gross weight is computed by the one net-to-gross rule; a food with a
//   refuse rate of 100 or more leaves the row's gross weight at 0.
//
// The menu ingredients are read through the TEMP view InportingKo_Ry_s that
// the driver creates over the import database (CreateViews).

#include "exchange/ImportContext.h"

namespace zz {

class OldDataImport {
public:
    struct Choice {
        bool dishes = false;   // 料理データ
        bool menus = false;    // 献立グループ
        bool persons = false;  // 個人情報
    };

    explicit OldDataImport(ImportContext& ctx) : c(ctx) {}

    // The TEMP views the steps read (after the import database is attached).
    static bool CreateViews(db::Connection& con, QString* error = nullptr);
    static void DropViews(db::Connection& con);

    // The steps of a choice, in order, stopping at the first failure.
    bool Run(const Choice& choice);

    bool InportZmst();
    bool ConvZmst();
    bool InportRy();
    bool CopyRyData();
    bool SetRyCode();
    bool SetRySortNo();
    bool InportKo();
    bool CopyKoData();
    bool InportParson();
    bool CopyParsonData();

private:
    bool walkCodes(const QString& table, const QString& order, qint64 first, const QString& logLine,
                   bool progressPerRow = true);
    ImportContext& c;
};

} // namespace zz
