#pragma once
// The person library (table Parson). A person is pasted with a copy of its
// diary; a person without a diary is pasted without one.

#include "documents/TKTFiles.h"

class TDiFiles;

class TPDataFiles : public TKTFiles {
public:
    // diaries: the diary library the persons' diaries live in.
    TPDataFiles(zz::DocumentEnvironment& env, const QString& DB, TDiFiles* diaries);

    TDiFiles* Diaries() const { return m_diaries; }

    std::unique_ptr<TKTFile> ReadRowData(const zz::db::RowSet& rows, int row, TFileInfo info) override;
    std::unique_ptr<TKTFile> CreateItem(const TFileInfo& info) override;
    // A new person under parent, without a diary, kept as new until saved.
    TKTFile* CreateNewItem(TKTFile* parent) override;
    // The person and a copy of its diary, both or neither.
    TKTFile* Receive(TKTFile* recFolder, const ClipRecord& recData) override;

private:
    TDiFiles* m_diaries = nullptr;
};
