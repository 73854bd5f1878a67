#pragma once
// The built-in font "Courier,Bold".

#include "pdf/writer/TPDFTrueTypeFontDef.h"

class TCourierBoldFontDef : public TPDFTrueTypeFontDef {
protected:
    void InitFont() override;
};
