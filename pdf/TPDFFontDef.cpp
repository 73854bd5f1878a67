/*
 * Handles font definitions: releasing their owned parts, looking up character widths, and making a
 * definition from a font id. A width comes from the descendant font when there is one; otherwise
 * it is read from the definition's own table by byte value.
 */
#include "pdf/TPDFFontDef.h"

#include "pdf/PdfError.h"
#include "pdf/TArialBoldFontDef.h"
#include "pdf/TArialFontDef.h"
#include "pdf/TCenturyBoldFontDef.h"
#include "pdf/TCenturyFontDef.h"
#include "pdf/TCourierBoldFontDef.h"
#include "pdf/TCourierFontDef.h"
#include "pdf/TMSGothicFontDef.h"
#include "pdf/TMSMincyoFontDef.h"
#include "pdf/TPDFFontDescriptorDef.h"

TPDFFontDef::~TPDFFontDef()
{
    // The descriptor and descendant are deleted only when this definition owns them; otherwise
    // they belong elsewhere.
    if (FOwnsParts) {
        delete FFontDescriptor;
        delete FDescendantFont;
    }
}

int TPDFFontDef::GetCharWidth(unsigned char c) const
{
    if (FDescendantFont)
        return FDescendantFont->GetCharWidth(c);
    // Indexed by the byte value, 0 to 255.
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
    // Reached for any id outside the eight cases; the message carries its number.
    throw zz::PdfError(QStringLiteral("このフォントは現在サポートされていません (%1)").arg(static_cast<int>(fontID)));
}
