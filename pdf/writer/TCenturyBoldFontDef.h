#pragma once
// The built-in font "Century,Bold".

#include "pdf/writer/TPDFTrueTypeFontDef.h"

class TCenturyBoldFontDef : public TPDFTrueTypeFontDef {
protected:
    void InitFont() override;
};
