#pragma once
// The CIDFontType2 descendant of "ＭＳ ゴシック".

#include "pdf/writer/TPDFCID2FontDef.h"

class TMSGothicDFontDef : public TPDFCID2FontDef {
protected:
    void InitFont() override;
};
