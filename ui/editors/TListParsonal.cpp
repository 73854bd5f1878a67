/*
 * Sets up the base library window for the person kind. Import needs the library to be a
 * TPDataFiles and a folder to be selected; otherwise it returns false before reading anything.
 */
#include "ui/editors/TListParsonal.h"

#include "documents/PersonFileImport.h"
#include "documents/TKTFile.h"
#include "documents/TPDataFiles.h"

TListParsonal::TListParsonal(const zz::WindowContext& context, QWidget* owner, TKTFiles* lib, const QString& caption)
    : TBaseFileForm(context, owner, nullptr, ftParson, caption)
{
    setObjectName(QStringLiteral("TListParsonal"));
    SetFiles(lib);
}

bool TListParsonal::LoadFile(const QString& fileName)
{
    auto* persons = dynamic_cast<TPDataFiles*>(KTFs);
    TKTFile* folder = SelectedFolder();
    if (!persons || !folder)
        return false;
    zz::PersonFileImport reader(persons->Env());
    const bool loaded = reader.LoadFile(fileName, *persons, folder);
    ShowImportNotice(reader);
    if (!loaded)
        return false;
    // Relists the folder that received the import.
    MakeList(folder->FileCode());
    return true;
}
