#include "pdf/writer/TMSMincyoFontDef.h"

#include "pdf/writer/TMSMincyoDFontDef.h"

void TMSMincyoFontDef::InitFont()
{
    FFontID = fiMincyo;
    FSubtype = "Type0";
    // The Shift-JIS bytes of the font's name as a PDF name.
    FBaseFont = "#82#6C#82#72#20#96#BE#92#A9";
    FEncoding = "90msp-RKSJ-H";
    FDescendantFont = TPDFFontDef::Make<TMSMincyoDFontDef>().release();
}
