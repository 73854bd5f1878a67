#pragma once
// The Japanese font "ＭＳ 明朝" as a Type0 font over the 90msp-RKSJ-H CMap.

#include "pdf/writer/TPDFType0FontDef.h"

class TMSMincyoFontDef : public TPDFType0FontDef {
protected:
    void InitFont() override;
};
