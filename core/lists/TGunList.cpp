/*
 * Builds the food-group list from bun_m through ClassificationLoader, one heap GunRecord per row.
 * The records are deleted in the destructor, and by Put when it replaces them.
 */
#include "core/lists/TGunList.h"

#include "core/lists/ClassificationLoader.h"
#include "platform/db/Database.h"

// Global instance; null until something creates it.
TGunList* GunList = nullptr;

TGunList::TGunList(zz::db::Connection& db)
{
    // The load result is ignored: after a failure the list holds whatever rows were read.
    zz::ClassificationLoader::load(
        db, QStringLiteral("TGunList"), QStringLiteral("bun_m"),
        QStringLiteral("SELECT bun_m.jun, bun_m.dai_cd, bun_m.syou_cd, dai_name, syou_name FROM bun_m ORDER BY bun_m.jun;"), QStringLiteral("syou_cd"),
        [this](const zz::db::RowSet& rs, int r) {
            auto* g = new GunRecord;
            g->dai_cd = qint32(rs.toInt(r, QStringLiteral("dai_cd")));
            g->syou_cd = qint32(rs.toInt(r, QStringLiteral("syou_cd")));
            g->dai_name = rs.toText(r, QStringLiteral("dai_name"));
            g->syou_name = rs.toText(r, QStringLiteral("syou_name"));
            TQRVList::Add(g);
        });
}

TGunList::~TGunList()
{
    for (int i = 0; i < Count(); ++i)
        delete Get(i);
}

GunRecord* TGunList::Get(int index)
{
    return static_cast<GunRecord*>(TQRVList::Get(index));
}

void TGunList::Put(int index, GunRecord* item)
{
    GunRecord* old = Get(index);
    TQRVList::Put(index, item);
    // Putting the stored pointer back must not free it. When Put appends, old is nullptr and the
    // delete does nothing.
    if (old != item)
        delete old;
}
