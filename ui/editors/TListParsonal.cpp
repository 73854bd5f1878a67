#include "ui/editors/TListParsonal.h"

TListParsonal::TListParsonal(QWidget* owner, TKTFiles* lib, const QString& caption) : TBaseFileForm(owner, nullptr, ftParson, caption)
{
    setObjectName(QStringLiteral("TListParsonal"));
    SetFiles(lib);
}
