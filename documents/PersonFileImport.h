#pragma once
// The reader of dropped person files: stages the person and the diary in the
// FileIn_* tables, refuses a file whose diary uses a food unknown here (its
// notice lists those foods), points the diary's rows at the local serial
// numbers of their foods and pastes the diary and the person together: both
// land or neither does.

#include "documents/FileImport.h"

class TPDataFiles;

namespace zz {

class PersonFileImport : public FileImport {
public:
    using FileImport::FileImport;

    // The new person in folder of persons (with a new diary in the diary
    // library's root), or null when the file was refused or failed.
    TKTFile* LoadFile(const QString& fileName, TPDataFiles& persons, TKTFile* folder);

    // The warning for a file whose diary uses foods unknown here.
    static QString UnknownFoodsText(const QString& fileName, const QString& missing);
};

} // namespace zz
