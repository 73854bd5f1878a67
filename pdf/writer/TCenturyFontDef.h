#pragma once
// The built-in font "Century".

#include "pdf/writer/TPDFTrueTypeFontDef.h"

class TCenturyFontDef : public TPDFTrueTypeFontDef {
protected:
    void InitFont() override;
};
