#pragma once
// The built-in font "Arial,Bold".

#include "pdf/TPDFTrueTypeFontDef.h"

class TArialBoldFontDef : public TPDFTrueTypeFontDef {
protected:
    void InitFont() override;
};
