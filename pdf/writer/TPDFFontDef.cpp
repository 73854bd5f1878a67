/*
 * Frees a font definition's parts while it still owns them, looks up character widths, and maps
 * each font id to a new definition of the matching built-in font.
 */
#include "pdf/writer/TPDFFontDef.h"

#include "pdf/writer/PdfError.h"
#include "pdf/writer/TArialBoldFontDef.h"
#include "pdf/writer/TArialFontDef.h"
#include "pdf/writer/TCenturyBoldFontDef.h"
#include "pdf/writer/TCenturyFontDef.h"
#include "pdf/writer/TCourierBoldFontDef.h"
#include "pdf/writer/TCourierFontDef.h"
#include "pdf/writer/TMSGothicFontDef.h"
#include "pdf/writer/TMSMincyoFontDef.h"
#include "pdf/writer/TPDFFontDescriptorDef.h"

TPDFFontDef::~TPDFFontDef()
{
    // Once ReleaseParts has run, the descriptor and descendant belong to document objects and are
    // left alone here.
    if (FOwnsParts) {
        delete FFontDescriptor;
        delete FDescendantFont;
    }
}

int TPDFFontDef::GetCharWidth(unsigned char c) const
{
    // A composite font measures through its descendant, so its own width table is not read.
    if (FDescendantFont)
        return FDescendantFont->GetCharWidth(c);
    return FWArray[c];
}

std::unique_ptr<TPDFFontDef> CreatePDFFontDef(TPDFFontID fontID)
{
    switch (fontID) {
    case fiCentury: return TPDFFontDef::Make<TCenturyFontDef>();
    case fiCenturyBold: return TPDFFontDef::Make<TCenturyBoldFontDef>();
    case fiArial: return TPDFFontDef::Make<TArialFontDef>();
    case fiArialBold: return TPDFFontDef::Make<TArialBoldFontDef>();
    case fiCourier: return TPDFFontDef::Make<TCourierFontDef>();
    case fiCourierBold: return TPDFFontDef::Make<TCourierBoldFontDef>();
    case fiMincyo: return TPDFFontDef::Make<TMSMincyoFontDef>();
    case fiGothic: return TPDFFontDef::Make<TMSGothicFontDef>();
    }
    // This is reached only for an id that none of the eight cases matches; the error carries the
    // id as a number.
    throw zz::PdfError(QStringLiteral("このフォントは現在サポートされていません (%1)").arg(static_cast<int>(fontID)));
}
