#pragma once
// The two imports run end to end on the shared connection, without the
// window: the foreign tables materialised and attached, the staging tables
// emptied, the steps run in their transactions, the gross weights
// recalculated inside them. The window shows the messages and rebuilds the
// libraries afterwards.
//
// The older version's data: one transaction, the recalculation included; a
// failing step leaves nothing.
// The catering database: one transaction per step, each with the
// recalculation of what it brought; a failing step is rolled back alone and
// the steps committed before it stay, with their gross weights.

#include "core/database/StepProgress.h"
#include "exchange/ImportContext.h"
#include "exchange/OldDataImport.h"
#include "exchange/OnyxImport.h"

namespace zz {

class Materialiser;

class ImportDriver {
public:
    struct Env {
        db::Connection* con = nullptr;
        ImportProgress* progress = nullptr;
        ImportContext::PecNoSource newPecNo;
        StepProgressFactory recalcProgress;  // the recalculation's own window
        LogWriter log;                        // empty: the program's error log
        int* leftOut = nullptr;               // set to the rows left out for values out of range
    };

    // The closing message's addition for rows left out for values out of
    // range (a line of its own); empty when none was.
    static QString LeftOutText(int leftOut);

    // dbDir holds the two databases split from the older version's backup.
    static bool ConvOldData(const Env& env, Materialiser& m, const QString& dbDir, const OldDataImport::Choice& choice);

    // What the catering import committed (also when a later step failed).
    struct OnyxCommitted {
        bool foods = false;
        bool dishCabinets = false;
        bool menuCabinets = false;
    };
    // onyxPath is the catering database (its catalogue's files beside it).
    static bool ConvOnyxData(const Env& env, Materialiser& m, const QString& onyxPath, const OnyxImport::Choice& choice,
                             OnyxCommitted* committed = nullptr);
};

} // namespace zz
