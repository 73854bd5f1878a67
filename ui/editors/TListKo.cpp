#include "ui/editors/TListKo.h"

TListKo::TListKo(QWidget* owner, TKTFiles* lib, const QString& caption) : TBaseFileForm(owner, nullptr, ftMenu, caption)
{
    setObjectName(QStringLiteral("TListKo"));
    SetFiles(lib);
}
