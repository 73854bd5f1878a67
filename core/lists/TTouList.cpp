/*
 * Builds the diabetes exchange-group list from tounyou_m through ClassificationLoader, one heap
 * TouRecord per row. The list deletes its records.
 */
#include "core/lists/TTouList.h"

#include "core/lists/ClassificationLoader.h"
#include "platform/db/Database.h"

TTouList* TouList = nullptr;

TTouList::TTouList(zz::db::Connection& db)
{
    // The load result is ignored: after a failure the list holds the rows read before it.
    zz::ClassificationLoader::load(
        db, QStringLiteral("TTouList"), QStringLiteral("tounyou_m"),
        QStringLiteral("SELECT tounyou_m.jun, tounyou_m.tou_cd, tounyou_m.name, tounyou_m.name2 FROM tounyou_m ORDER BY tounyou_m.jun ;"), QStringLiteral("tou_cd"),
        [this](const zz::db::RowSet& rs, int r) {
            auto* g = new TouRecord;
            g->tou_cd = qint32(rs.toInt(r, QStringLiteral("tou_cd")));
            g->name = rs.toText(r, QStringLiteral("name"));
            g->name2 = rs.toText(r, QStringLiteral("name2"));
            TQRVList::Add(g);
        });
}

TTouList::~TTouList()
{
    // The base destructor runs afterwards and frees only the nodes, so the records are deleted
    // here.
    for (int i = 0; i < Count(); ++i)
        delete Get(i);
}

TouRecord* TTouList::Get(int index)
{
    return static_cast<TouRecord*>(TQRVList::Get(index));
}

void TTouList::Put(int index, TouRecord* item)
{
    TouRecord* old = Get(index);
    TQRVList::Put(index, item);
    // Re-putting the same pointer keeps it. On an append old is nullptr, so nothing is freed.
    if (old != item)
        delete old;
}
