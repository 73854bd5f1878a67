/*
 * Builds a font object for the document from a font definition and writes its dictionary.
 * SetFontDef takes the definition, stops it from freeing its descriptor and descendant, and hands
 * each of them to a new document object. GetObjectBody then names the font, descriptor and
 * descendant by Ref.
 */
#include "pdf/writer/TPDFFont.h"

#include "pdf/writer/TPDFFontDef.h"
#include "pdf/writer/TPDFFontDescriptor.h"
#include "pdf/writer/TPDFFontDescriptorDef.h"

TPDFFont::TPDFFont(TPDFMaker* owner)
    : TPDFObject(owner)
{
}

TPDFFont::~TPDFFont() = default;

void TPDFFont::SetFontDef(std::unique_ptr<TPDFFontDef> fontDef)
{
    FFontDef = std::move(fontDef);
    if (!FFontDef)
        return;
    // This must come before the hand-over, because the new objects below take the parts as
    // unique_ptr; if the definition still owned them, they would be deleted twice.
    FFontDef->ReleaseParts();
    if (TPDFFontDescriptorDef* d = FFontDef->FontDescriptor()) {
        FFontDescriptor = new TPDFFontDescriptor(FOwner);
        FFontDescriptor->SetFontDescriptorDef(std::unique_ptr<TPDFFontDescriptorDef>(d));
    }
    // A composite font's descendant goes through SetFontDef as well, so its own descriptor is
    // created the same way.
    if (TPDFFontDef* descendant = FFontDef->DescendantFont()) {
        FDescendantFont = new TPDFFont(FOwner);
        FDescendantFont->SetFontDef(std::unique_ptr<TPDFFontDef>(descendant));
    }
}

TPDFFontID TPDFFont::FontID() const
{
    return FFontDef ? FFontDef->FontID() : fiCentury;
}

int TPDFFont::GetCharWidth(unsigned char c) const
{
    return FFontDef ? FFontDef->GetCharWidth(c) : 0;
}

QByteArray TPDFFont::GetObjectBody()
{
    QByteArray s = "<<\r\n"
                   "/Type /Font\r\n"
                   "/Name /F" + QByteArray::number(FFontName) + "\r\n";
    if (FFontDef)
        s += FFontDef->GetDetailString();
    if (FFontDescriptor)
        s += "/FontDescriptor " + FFontDescriptor->Ref() + "\r\n";
    if (FDescendantFont)
        s += "/DescendantFonts [" + FDescendantFont->Ref() + "]\r\n";
    s += ">>\r\n";
    return s;
}
