#pragma once
// The reader of dropped dish files: reads the file, stages the dish in
// FileIn_Ry_Lib(_s) and the foods through FileImport, merges the new foods
// and pastes the dish into a folder of the dish library through the same
// paste path as the program clipboard. A malformed file (cut record, unknown
// tag, an ingredient row whose food record is missing) stages, merges and
// pastes nothing and shows the malformed-file message.

#include "documents/FileImport.h"

class TKTFile;
class TKTFiles;

namespace zz {

class DishFileImport : public FileImport {
public:
    using FileImport::FileImport;

    // The new dish in folder of lib, or null when the file was refused or failed.
    TKTFile* LoadFile(const QString& fileName, TKTFiles& lib, TKTFile* folder);

private:
    // Empties the dish and food staging (after a refused file nothing of it stays staged).
    void clearStaging();
};

} // namespace zz
