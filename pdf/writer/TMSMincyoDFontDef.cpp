/*
 * Fills the Mincyo descendant from the shared Japanese setup with its escaped name and flags.
 */
#include "pdf/writer/TMSMincyoDFontDef.h"

void TMSMincyoDFontDef::InitFont()
{
    InitJapanese("#82#6C#82#72#20#96#BE#92#A9", 6);
}
