#include "ui/editors/TListRy.h"

#include "core/FormatFloat.h"
#include "core/TNutritionPropertys.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"

#include <QTreeWidget>

TListRy::TListRy(QWidget* owner, TRyouriFiles* lib, TNutritionPropertys* props, const QString& caption)
    : TBaseFileForm(owner, nullptr, ftCook, caption), m_props(props ? props : NutritionPropertys)
{
    setObjectName(QStringLiteral("TListRy"));
    SetRyFs(lib);
}

void TListRy::SetRyFs(TRyouriFiles* lib)
{
    RyFs = lib;
    SetFiles(lib);
}

void TListRy::InitList()
{
    QStringList captions{QStringLiteral("ﾌｧｲﾙ名")};
    QList<int> widths{200};
    QList<bool> right{false};
    if (m_props) {
        for (int i = 0; i < m_props->Count(); ++i) {
            NutritionProperty* p = m_props->Get(i);
            if (!p)
                continue;
            captions << p->Name;
            widths << (p->Visible ? 80 : 0);
            right << true;
        }
    }
    captions << QStringLiteral("更新日時");
    widths << 200;
    right << true;
    setColumns(captions, widths, right);
}

QStringList TListRy::ExtraColumns(TKTFile* f) const
{
    QStringList cells;
    if (!m_props)
        return cells;
    auto* dish = qobject_cast<TRyouriFile*>(f);
    for (int i = 0; i < m_props->Count(); ++i) {
        NutritionProperty* p = m_props->Get(i);
        if (!p)
            continue;
        if (!dish) {
            cells << QString();
            continue;
        }
        const int at = dish->Nutrition().IndexOf(p->FieldName);
        cells << (at < 0 ? QString() : FormatFloat(p->Format, dish->Nutrition().Get(at).Value));
    }
    return cells;
}
