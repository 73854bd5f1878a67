#include "ui/editors/TListDiary.h"

TListDiary::TListDiary(QWidget* owner, TKTFiles* lib, const QString& caption) : TBaseFileForm(owner, nullptr, ftCallender, caption)
{
    setObjectName(QStringLiteral("TListDiary"));
    SetFiles(lib);
}
