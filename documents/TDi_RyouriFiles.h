#pragma once
// The dishes of one day menu under meal folders, read from "w_D_RyTree" with
// the filter "(Diary = 0 AND Ko = 0) OR (Diary = <diary> AND Ko = <day menu>)".

#include "documents/TKo_RyouriFiles.h"

class TDiKoFile;

class TDi_RyouriFiles : public TKo_RyouriFiles {
public:
    TDi_RyouriFiles(zz::DocumentEnvironment& env, const QString& DB, const QString& Tbl, const QString& InfoTbl,
                    TDiKoFile* koFile);

    std::unique_ptr<TKTFile> CreateItem(const TFileInfo& info) override;

private:
    QPointer<TDiKoFile> m_day;
};
