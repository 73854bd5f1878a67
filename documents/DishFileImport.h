#pragma once
// The reader of dropped dish files: stages the dish in FileIn_Ry_Lib(_s) and
// pastes it into a folder of a dish library (or a meal of a menu) through the
// same paste path as the program clipboard. Dish files of the sibling
// edition's kind are accepted too.

#include "documents/FileImport.h"

namespace zz {

class DishFileImport : public FileImport {
public:
    using FileImport::FileImport;

    // The new dish in folder of lib, or null when the file was refused or failed.
    TKTFile* LoadFile(const QString& fileName, TKTFiles& lib, TKTFile* folder);
};

} // namespace zz
