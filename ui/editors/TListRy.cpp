/*
 * Sets up the dish library window with a property table, falling back to the program's
 * NutritionPropertys when none is given. SetRyFs keeps RyFs and the base's library in step. The
 * column headers and each row's nutrient cells both come from that one table. Import into the
 * selected folder works as in the other library windows.
 */
#include "ui/editors/TListRy.h"

#include "core/format/FormatFloat.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/DishFileImport.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"

#include <QTreeWidget>

TListRy::TListRy(const zz::WindowContext& context, QWidget* owner, TRyouriFiles* lib, TNutritionPropertys* props,
                 const QString& caption)
    : TBaseFileForm(context, owner, nullptr, ftCook, caption), m_props(props ? props : NutritionPropertys)
{
    setObjectName(QStringLiteral("TListRy"));
    SetRyFs(lib);
}

void TListRy::SetRyFs(TRyouriFiles* lib)
{
    RyFs = lib;
    SetFiles(lib);
}

void TListRy::LibraryReplaced(TKTFiles* fresh)
{
    // A replacement that is not a TRyouriFiles sets both RyFs and the base library to null, after
    // which LoadFile returns false.
    SetRyFs(dynamic_cast<TRyouriFiles*>(fresh));
}

void TListRy::InitList()
{
    setDishColumns(m_props);
}

QStringList TListRy::ExtraColumns(TKTFile* f) const
{
    return dishNutrientCells(m_props, f);
}

bool TListRy::LoadFile(const QString& fileName)
{
    TKTFile* folder = SelectedFolder();
    if (!RyFs || !folder)
        return false;
    zz::DishFileImport reader(RyFs->Env());
    const bool loaded = reader.LoadFile(fileName, *RyFs, folder);
    ShowImportNotice(reader);
    if (!loaded)
        return false;
    MakeList(folder->FileCode());
    return true;
}
