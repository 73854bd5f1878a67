#pragma once
// The built-in font "Courier".

#include "pdf/writer/TPDFTrueTypeFontDef.h"

class TCourierFontDef : public TPDFTrueTypeFontDef {
protected:
    void InitFont() override;
};
