#pragma once
// The shared body of the two nutrient property lists (TNutritionPropertys,
// TIBNutritionPropertys): typed access over TQRVList, ownership of the
// records, look-up by column name and the count of visible properties. Rec
// has the shared fields of zz::PropertyRow and Index.

#include "core/lists/TQRVList.h"
#include "core/nutrients/PropertyTableLoader.h"

#include <QString>
#include <QStringList>

#include <functional>

template <class Rec>
class TPropertyList : public TQRVList {
public:
    ~TPropertyList() override
    {
        for (int i = 0; i < Count(); ++i)
            delete Get(i);
    }

    // Typed access; the base's untyped Get stays reachable as TQRVList::Get.
    Rec* Get(int index) { return static_cast<Rec*>(TQRVList::Get(index)); } // nullptr beyond the count
    // Takes ownership; appends beyond the count.
    void Put(int index, Rec* item)
    {
        Rec* old = Get(index);
        TQRVList::Put(index, item);
        if (old != item)
            delete old;
    }
    // First match, case-insensitive; nullptr when absent.
    Rec* NameGet(const QString& fieldName) const
    {
        for (int i = 0; i < Count(); ++i) {
            Rec* p = static_cast<Rec*>(TQRVList::Get(i));
            if (p && p->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
                return p;
        }
        return nullptr;
    }

    int VisibleItem() const { return Visibles; }

protected:
    TPropertyList() = default;

    // Appends the table's rows in display order (see PropertyTableLoader);
    // extra fills the fields only this list's records have.
    using ExtraFields = std::function<void(Rec& rec, const zz::db::RowSet& rows, int row)>;
    void Load(zz::db::Connection& db, const QString& owner, const QString& table, const QString& settingsTable,
              const QStringList& extraColumns, const ExtraFields& extra)
    {
        zz::PropertyTableLoader::load(
            db, owner, table, settingsTable, extraColumns,
            [&](const zz::PropertyRow& common, const zz::db::RowSet& rows, int row) {
                auto* p = new Rec;
                p->FieldName = common.FieldName;
                p->Name = common.Name;
                p->Format = common.Format;
                p->PName1 = common.PName1;
                p->PName2 = common.PName2;
                p->PName3 = common.PName3;
                p->PTanni = common.PTanni;
                p->Digit = common.Digit;
                p->Visible = common.Visible;
                if (extra)
                    extra(*p, rows, row);
                p->Index = Count();
                TQRVList::Add(p);
                if (p->Visible)
                    ++Visibles;
            });
    }

private:
    qint32 Visibles = 0;
};
