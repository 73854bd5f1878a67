#pragma once
// The reader of dropped menu files: stages the menu in FileIn_Ko_Lib,
// FileIn_Ko_Lib_Ry and FileIn_Ko_Lib_Ry_s and pastes it into a folder of the
// menu library; its dishes keep their codes, meals and order.

#include "documents/FileImport.h"

namespace zz {

class MenuFileImport : public FileImport {
public:
    using FileImport::FileImport;

    // The new menu in folder of lib, or null when the file was refused or failed.
    TKTFile* LoadFile(const QString& fileName, TKTFiles& lib, TKTFile* folder);
};

} // namespace zz
