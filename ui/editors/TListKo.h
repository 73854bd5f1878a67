#pragma once
// The menu library window ("食事ライブラリ"): the base library window over the
// menu library. New documents of this kind are created by their library.

#include "ui/editors/TBaseFileForm.h"

class TListKo : public TBaseFileForm {
    Q_OBJECT
public:
    TListKo(const zz::WindowContext& context, QWidget* owner, TKTFiles* lib,
            const QString& caption = QStringLiteral("食事ライブラリ"));
    // Imports a menu export file into the selected folder.
    bool LoadFile(const QString& fileName) override;
};
