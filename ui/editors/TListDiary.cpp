/*
 * Sets up the base library window for the calendar kind over the given library.
 */
#include "ui/editors/TListDiary.h"

TListDiary::TListDiary(const zz::WindowContext& context, QWidget* owner, TKTFiles* lib, const QString& caption)
    : TBaseFileForm(context, owner, nullptr, ftCallender, caption)
{
    setObjectName(QStringLiteral("TListDiary"));
    SetFiles(lib);
}
