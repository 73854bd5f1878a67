/*
 * Fills the Gothic descendant from the shared Japanese setup with its escaped name and flags.
 */
#include "pdf/writer/TMSGothicDFontDef.h"

void TMSGothicDFontDef::InitFont()
{
    InitJapanese("#82#6C#82#72#20#83#53#83#56#83#62#83#4E", 4);
}
