#pragma once
// The catering system's foods, dish cabinets and menu cabinets copied from
// the import database (schema "imp", the catalogue's link names) into the
// food master and the dish and menu libraries, through the "Inport" staging
// tables. Each step runs in its own transaction opened by the driver and
// returns false, with one log line, on its first failure.
//
// Where the catering data would come out wrong, the steps keep it sound:
// - a catering food matched by name to a food of the master is not added but
//   stays as a mapping: dish rows whose composition-table fallback (the last
//   five characters of the catering code) names no food of the master use it;
// - ingredient rows whose food cannot be resolved are left out;
// - a dish or menu whose cabinet is missing hangs under the import's root;
// - all consecutive repeats of a menu dish row are merged into one dish.

#include "exchange/ImportContext.h"

namespace zz {

class OnyxImport {
public:
    struct Choice {
        bool dishCabinets = false;  // 料理キャビネット
        bool menuCabinets = false;  // 献立キャビネット
    };

    explicit OnyxImport(ImportContext& ctx) : c(ctx) {}

    bool InportZai();
    bool ConvZai();
    bool InportRyCab();
    bool InportKoCab();

private:
    // Maps the catering food codes of a staging table's ingredient rows.
    bool mapFoods(const QString& table, const QString& logLine);
    ImportContext& c;
};

} // namespace zz
