/*
 * Declares the menu library with its default view and info table names. It also holds the four
 * fixed table names that setTables copies into every item, and a protected constructor that skips
 * the initial ReadAll.
 */
#pragma once
// The menu library: read view "Ko_LibTree", info table "Ko_Lib".

#include "documents/TKTFiles.h"

class TKoFile;

class TKoFiles : public TKTFiles {
public:
    TKoFiles(zz::DocumentEnvironment& env, const QString& DB, const QString& Tbl = QStringLiteral("Ko_LibTree"),
             const QString& InfoTbl = QStringLiteral("Ko_Lib"));

    std::unique_ptr<TKTFile> CreateItem(const TFileInfo& info) override;
    TKTFile* CreateNewItem(TKTFile* parent) override;
    std::unique_ptr<TKTFile> ReadRowData(const zz::db::RowSet& rows, int row, TFileInfo info) override;

    TKoFile* GetMenu(qint32 code) const;

    // Stored dish and ingredient tables first, then the work tables edited by TKoFile. They are
    // read with QString::fromLatin1.
    static constexpr const char* kDataTbl = "Ko_Lib_Ry";
    static constexpr const char* kDataTbl_s = "Ko_Lib_Ry_s";
    static constexpr const char* kWorkTbl = "w_Ko_Lib_Ry";
    static constexpr const char* kWorkTbl_s = "w_Ko_Lib_Ry_s";

protected:
    // For libraries of day menus: reads nothing (the derived constructor does).
    struct NoRead {};
    TKoFiles(zz::DocumentEnvironment& env, const QString& DB, const QString& Tbl, const QString& InfoTbl, NoRead);

private:
    void setTables(TFileInfo& info) const;
};
