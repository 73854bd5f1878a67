/*
 * Holds a font descriptor definition and writes it as a font descriptor dictionary, one key per
 * line with CR LF ends.
 */
#include "pdf/writer/TPDFFontDescriptor.h"

#include "pdf/writer/TPDFFontDescriptorDef.h"

TPDFFontDescriptor::TPDFFontDescriptor(TPDFMaker* owner)
    : TPDFObject(owner)
{
}

TPDFFontDescriptor::~TPDFFontDescriptor() = default;

void TPDFFontDescriptor::SetFontDescriptorDef(std::unique_ptr<TPDFFontDescriptorDef> def)
{
    FFontDescriptorDef = std::move(def);
}

QByteArray TPDFFontDescriptor::GetObjectBody()
{
    // Without a definition only the type key is written, which gives a dictionary with no font
    // values.
    if (!FFontDescriptorDef)
        return "<<\r\n/Type /FontDescriptor\r\n>>\r\n";
    const TPDFFontDescriptorDef& d = *FFontDescriptorDef;
    auto n = [](int v) { return QByteArray::number(v); };
    // The bounding box goes out as Left, Top, Right and Bottom in that order, with one space
    // between the numbers inside the brackets.
    return "<<\r\n"
           "/Type /FontDescriptor\r\n"
           "/FontName /" + d.FontName + "\r\n"
           "/Flags " + n(d.Flags) + "\r\n"
           "/FontBBox [ " + n(d.FontBBox.Left) + ' ' + n(d.FontBBox.Top) + ' ' + n(d.FontBBox.Right) + ' '
        + n(d.FontBBox.Bottom) + " ]\r\n"
           "/StemV " + n(d.StemV) + "\r\n"
           "/Ascent " + n(d.Ascent) + "\r\n"
           "/CapHeight " + n(d.CapHeight) + "\r\n"
           "/Descent " + n(d.Descent) + "\r\n"
           "/ItalicAngle " + n(d.ItalicAngle) + "\r\n"
           ">>\r\n";
}
