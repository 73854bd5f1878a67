#pragma once
// The built-in font "Arial,Bold".

#include "pdf/writer/TPDFTrueTypeFontDef.h"

class TArialBoldFontDef : public TPDFTrueTypeFontDef {
protected:
    void InitFont() override;
};
