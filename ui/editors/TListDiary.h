#pragma once
// The diary library window ("ダイアリー"): the base library window over the
// diary library. New documents of this kind are created by their library.

#include "ui/editors/TBaseFileForm.h"

class TListDiary : public TBaseFileForm {
    Q_OBJECT
public:
    TListDiary(const zz::WindowContext& context, QWidget* owner, TKTFiles* lib,
               const QString& caption = QStringLiteral("ダイアリー"));
};
