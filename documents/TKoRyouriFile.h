#pragma once
// A dish inside a menu being edited: its rows live in the menu's work tables
// (w_Ko_Lib_Ry / w_Ko_Lib_Ry_s, keyed by menu, meal and dish), it carries a
// sort number within its meal and its folder is a meal folder (Code = meal
// code). Every change marks the menu edited; the menu stores it on save.

#include "documents/TRyouriFile.h"

#include <QPointer>

class TKoFile;

class TKoRyouriFile : public TRyouriFile {
    Q_OBJECT
public:
    TKoRyouriFile(const TFileInfo& info, TKoFile* ko);
    ~TKoRyouriFile() override;

    TKoFile* KoFile() const { return Ko.data(); }
    qint32 MenuCode() const { return KoCode; }
    qint32 SortNo() const { return Sort; }
    // Writes the sort number to the work row and marks the menu edited.
    virtual bool SetSortNo(qint32 value);

    QString GetEditWindowCaption() override;
    std::unique_ptr<ClipRecord> GetSendData() override;
    bool DeleteQueryExeCute() override;
    bool SetFileName(const QString& value) override;
    // Moves the dish (and its ingredient rows) to another meal, at the end.
    bool SetFolder(TKTFile* value) override;
    bool RefreshNutrition() override;
    bool LoadRows(RyDataList& rows) override;
    bool SaveRows(int servings, const RyDataList& rows) override;
    bool ReceiveDB(TKTFile* recFolder, const ClipRecord& recData) override;

private:
    void markEdited();
    QString dishCondition(const QString& table, const QString& dishColumn) const;

    QPointer<TKoFile> Ko;
    qint32 KoCode = 0;
    qint32 Sort = 0;

    friend class TKo_RyouriFiles;
};
