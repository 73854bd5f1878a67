/*
 * Sets up the base library window for the menu kind. An import needs both a library and a selected
 * folder, and refreshes that folder's list only on success.
 */
#include "ui/editors/TListKo.h"

#include "documents/MenuFileImport.h"
#include "documents/TKTFile.h"
#include "documents/TKTFiles.h"

TListKo::TListKo(const zz::WindowContext& context, QWidget* owner, TKTFiles* lib, const QString& caption)
    : TBaseFileForm(context, owner, nullptr, ftMenu, caption)
{
    setObjectName(QStringLiteral("TListKo"));
    SetFiles(lib);
}

bool TListKo::LoadFile(const QString& fileName)
{
    TKTFile* folder = SelectedFolder();
    if (!KTFs || !folder)
        return false;
    zz::MenuFileImport reader(KTFs->Env());
    const bool loaded = reader.LoadFile(fileName, *KTFs, folder);
    // The notice is shown before the result is checked, so it also appears after a failed import.
    ShowImportNotice(reader);
    if (!loaded)
        return false;
    MakeList(folder->FileCode());
    return true;
}
