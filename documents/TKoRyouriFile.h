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
    bool SetFileName(const QString& value) override;
    // Moves the dish (and its ingredient rows) to another meal, at the end.
    bool SetFolder(TKTFile* value) override;
    bool LoadRows(RyDataList& rows) override;

protected:
    QString KindName() const override;
    QString DishTable() const override;
    QString IngredientTable() const override;
    QList<zz::PasteFragments::NewKey> OwnerKeys() const override;
    QList<zz::PasteFragments::NewKey> DishRowKeys(qint32 folderCode) const override;
    QList<zz::PasteFragments::NewKey> IngredientKeys(qint32 folderCode) const override;
    QString ReadBackTable() const override;
    // Marks the menu edited.
    void Changed() override;
    void ReadTotalsRow(const zz::db::RowSet& rows, int row) override;
    // The filter of the Load_ view on this dish's rows, and its dish-code column.
    virtual QString LoadCondition() const;
    virtual QString LoadCodeColumn() const;

    QPointer<TKoFile> Ko;
    qint32 KoCode = 0;
    qint32 Sort = 0;

    friend class TKo_RyouriFiles;
};
