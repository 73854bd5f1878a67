#pragma once
// The Japanese font "ＭＳ ゴシック" as a Type0 font over the 90msp-RKSJ-H CMap.

#include "pdf/writer/TPDFType0FontDef.h"

class TMSGothicFontDef : public TPDFType0FontDef {
protected:
    void InitFont() override;
};
