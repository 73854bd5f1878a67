#pragma once
// The diary library (table Diary): plain diaries, persons' diaries and
// catering diaries under folders. A pasted diary keeps the kind of its source.

#include "documents/TKTFiles.h"

class TDiFile;

class TDiFiles : public TKTFiles {
public:
    TDiFiles(zz::DocumentEnvironment& env, const QString& DB);

    std::unique_ptr<TKTFile> ReadRowData(const zz::db::RowSet& rows, int row, TFileInfo info) override;
    std::unique_ptr<TKTFile> CreateItem(const TFileInfo& info) override;
    // A new plain diary under parent, kept as new until saved.
    TKTFile* CreateNewItem(TKTFile* parent) override;
    // The diary of a new person, under the root.
    virtual TDiFile* CreateNewPDiary();
    // A new catering diary, under the root.
    virtual TDiFile* CreateNewPMDiary();
    TKTFile* Receive(TKTFile* recFolder, const ClipRecord& recData) override;
    TDiFile* GetDiary(qint32 code) const;

private:
    TDiFile* createNew(TKTFile* parent, TKTFileType kind);
};
