#pragma once
// A dish of a day menu: a dish in a menu whose rows carry the diary code as
// well (w_D_Ry / w_D_Ry_s keyed by diary, day menu, meal and dish).

#include "documents/TKoRyouriFile.h"

class TDiKoFile;

class TDiRyouriFile : public TKoRyouriFile {
    Q_OBJECT
public:
    TDiRyouriFile(const TFileInfo& info, TDiKoFile* ko);
    ~TDiRyouriFile() override;

    TDiKoFile* DayMenu() const;
    virtual bool SetDiSortNo(qint32 value) { return SetSortNo(value); }

    QString GetEditWindowCaption() override;

protected:
    QString KindName() const override;
    QList<zz::PasteFragments::NewKey> OwnerKeys() const override;
    QString LoadCondition() const override;
    QString LoadCodeColumn() const override;

private:
    qint32 DiaryCode = 0;
};
