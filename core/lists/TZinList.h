#pragma once
// The kidney-diet exchange groups (table zin_m) in the order of its jun
// column, loaded once at start-up. The list owns its records.

#include "core/lists/TQRVList.h"

#include <QString>

namespace zz::db { class Connection; }

struct ZinRecord {
    qint32 Zin_cd = 0;
    QString name;
    QString name2;
    QString name3; // up to three name lines
};

class TZinList : public TQRVList {
public:
    // Reads zin_m; a failure is logged and leaves the rows read so far.
    explicit TZinList(zz::db::Connection& db);
    ~TZinList() override;
    TZinList(const TZinList&) = delete;
    TZinList& operator=(const TZinList&) = delete;

    // Typed access; the base's untyped Get stays reachable as TQRVList::Get.
    ZinRecord* Get(int index);
    void Put(int index, ZinRecord* item);
};

extern TZinList* ZinList;
