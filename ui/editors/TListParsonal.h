#pragma once
// The person library window ("栄養分析"): the base library window over the
// person library. New documents of this kind are created by their library.

#include "ui/editors/TBaseFileForm.h"

class TListParsonal : public TBaseFileForm {
    Q_OBJECT
public:
    TListParsonal(const zz::WindowContext& context, QWidget* owner, TKTFiles* lib,
                  const QString& caption = QStringLiteral("栄養分析"));
    // Imports a person export file (the person and the diary) into the selected folder.
    bool LoadFile(const QString& fileName) override;
};
