#pragma once
// The built-in font "Arial".

#include "pdf/writer/TPDFTrueTypeFontDef.h"

class TArialFontDef : public TPDFTrueTypeFontDef {
protected:
    void InitFont() override;
};
