#pragma once
// The diabetes exchange groups (table tounyou_m) in the order of its jun
// column, loaded once at start-up. The list owns its records.

#include "core/lists/TQRVList.h"

#include <QString>

namespace zz::db { class Connection; }

struct TouRecord {
    qint32 tou_cd = 0;
    QString name;
    QString name2; // second name line
};

class TTouList : public TQRVList {
public:
    // Reads tounyou_m; a failure is logged and leaves the rows read so far.
    explicit TTouList(zz::db::Connection& db);
    ~TTouList() override;
    TTouList(const TTouList&) = delete;
    TTouList& operator=(const TTouList&) = delete;

    // Typed access; the base's untyped Get stays reachable as TQRVList::Get.
    TouRecord* Get(int index);
    void Put(int index, TouRecord* item);
};

extern TTouList* TouList;
