#include "pdf/writer/TMSGothicFontDef.h"

#include "pdf/writer/TMSGothicDFontDef.h"

void TMSGothicFontDef::InitFont()
{
    FFontID = fiGothic;
    FSubtype = "Type0";
    // The Shift-JIS bytes of the font's name as a PDF name.
    FBaseFont = "#82#6C#82#72#20#83#53#83#56#83#62#83#4E";
    FEncoding = "90msp-RKSJ-H";
    FDescendantFont = TPDFFontDef::Make<TMSGothicDFontDef>().release();
}
