#pragma once
// The food groups (table bun_m) in the order of its jun column, loaded once
// at start-up. The list owns its records.

#include "core/lists/TQRVList.h"

#include <QString>

namespace zz::db { class Connection; }

struct GunRecord {
    qint32 dai_cd = 0;   // major group code
    qint32 syou_cd = 0;  // minor group code
    QString dai_name;
    QString syou_name;
};

class TGunList : public TQRVList {
public:
    // Reads bun_m; a failure is logged and leaves the rows read so far.
    explicit TGunList(zz::db::Connection& db);
    ~TGunList() override;
    TGunList(const TGunList&) = delete;
    TGunList& operator=(const TGunList&) = delete;

    // Typed access; the base's untyped Get stays reachable as TQRVList::Get.
    GunRecord* Get(int index);       // nullptr beyond the count
    void Put(int index, GunRecord* item);  // takes ownership; appends beyond the count
};

extern TGunList* GunList;
