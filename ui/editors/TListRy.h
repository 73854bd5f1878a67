#pragma once
// The dish library window ("料理ライブラリ"): the base library window with
// one right-aligned column per nutrient property between the name and the
// date; hidden properties get a zero-width column.

#include "ui/editors/TBaseFileForm.h"

class TNutritionPropertys;
class TRyouriFiles;

class TListRy : public TBaseFileForm {
    Q_OBJECT
public:
    // props: the composition properties (the program's table when null).
    TListRy(const zz::WindowContext& context, QWidget* owner, TRyouriFiles* lib, TNutritionPropertys* props = nullptr,
            const QString& caption = QStringLiteral("料理ライブラリ"));

    TRyouriFiles* GetRyFs() const { return RyFs; }
    virtual void SetRyFs(TRyouriFiles* lib);
    void InitList() override;
    void LibraryReplaced(TKTFiles* fresh) override;
    // Imports a dish export file into the selected folder.
    bool LoadFile(const QString& fileName) override;

protected:
    QStringList ExtraColumns(TKTFile* f) const override;

    TRyouriFiles* RyFs = nullptr;
    TNutritionPropertys* m_props = nullptr;
};
