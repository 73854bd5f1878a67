#pragma once
// The CIDFontType2 descendant of "ＭＳ 明朝".

#include "pdf/writer/TPDFCID2FontDef.h"

class TMSMincyoDFontDef : public TPDFCID2FontDef {
protected:
    void InitFont() override;
};
