/*
 * Builds the list of zin_m rows through ClassificationLoader, one heap ZinRecord per row in jun
 * order. The list deletes its records.
 */
#include "core/lists/TZinList.h"

#include "core/lists/ClassificationLoader.h"
#include "platform/db/Database.h"

TZinList* ZinList = nullptr;

TZinList::TZinList(zz::db::Connection& db)
{
    // The load result is ignored, so a failed read leaves the rows loaded before it.
    zz::ClassificationLoader::load(
        db, QStringLiteral("TZinList"), QStringLiteral("zin_m"),
        QStringLiteral("SELECT zin_m.jun, zin_m.zin_cd, zin_m.name, zin_m.name2,zin_m.name3 FROM zin_m ORDER BY zin_m.jun ;"), QStringLiteral("zin_cd"),
        [this](const zz::db::RowSet& rs, int r) {
            auto* g = new ZinRecord;
            g->Zin_cd = qint32(rs.toInt(r, QStringLiteral("zin_cd")));
            g->name = rs.toText(r, QStringLiteral("name"));
            g->name2 = rs.toText(r, QStringLiteral("name2"));
            g->name3 = rs.toText(r, QStringLiteral("name3"));
            TQRVList::Add(g);
        });
}

TZinList::~TZinList()
{
    // The records are freed here because TQRVList frees only its nodes.
    for (int i = 0; i < Count(); ++i)
        delete Get(i);
}

ZinRecord* TZinList::Get(int index)
{
    return static_cast<ZinRecord*>(TQRVList::Get(index));
}

void TZinList::Put(int index, ZinRecord* item)
{
    ZinRecord* old = Get(index);
    TQRVList::Put(index, item);
    // Re-putting the same pointer must not free it; when Put appends, old is nullptr and the
    // delete does nothing.
    if (old != item)
        delete old;
}
