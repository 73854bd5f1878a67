#pragma once
// The built-in font "Courier,Bold".

#include "pdf/TPDFTrueTypeFontDef.h"

class TCourierBoldFontDef : public TPDFTrueTypeFontDef {
protected:
    void InitFont() override;
};
