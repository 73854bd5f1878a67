#pragma once
// The program's own clipboard for documents and folders (independent of the
// system clipboard). Windows set the cut/copy flag and the file type, then add
// the entries the documents produce; a library's paste consumes them.

#include "core/clipboard/ClipRecord.h"

#include <memory>
#include <vector>

enum TCutCopyFlag { ccCut, ccCopy };

class TKTClipBord {
public:
    TKTClipBord() = default;
    ~TKTClipBord();
    TKTClipBord(const TKTClipBord&) = delete;
    TKTClipBord& operator=(const TKTClipBord&) = delete;

    // Takes ownership of the entry.
    void AddItem(std::unique_ptr<ClipRecord> entry);
    void Clear();
    // Removes every entry whose source is this document; returns how many.
    int DeleteItem(const QObject* document);
    // The entry at index, or null when out of range.
    ClipRecord* Get(int index) const;
    void Past() {}

    int Count() const { return int(FTClipRecord.size()); }
    TCutCopyFlag CCFlag() const { return FCCFlag; }
    void SetCCFlag(TCutCopyFlag f) { FCCFlag = f; }
    TKTFileType FileType() const { return FFileType; }
    void SetFileType(TKTFileType t) { FFileType = t; }
    // True when some entry is of this kind (the windows' paste enabling).
    bool HasEntriesOf(TKTFileType t) const;

private:
    std::vector<std::unique_ptr<ClipRecord>> FTClipRecord;
    TKTFileType FFileType = ftRoot;
    TCutCopyFlag FCCFlag = ccCopy;
};

// The program's one clipboard, created at start-up and freed at exit.
extern TKTClipBord* KTClipBord;
