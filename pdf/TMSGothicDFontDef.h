#pragma once
// The CIDFontType2 descendant of "ＭＳ ゴシック".

#include "pdf/TPDFCID2FontDef.h"

class TMSGothicDFontDef : public TPDFCID2FontDef {
protected:
    void InitFont() override;
};
