/*
 * Builds the font dictionary entries of a Latin TrueType font: InitLatin fills the names, code
 * range, width text and a descriptor, GetDetailString writes them out, and ParseWidths reads the
 * width text back into a per-code array.
 */
#include "pdf/writer/TPDFTrueTypeFontDef.h"

#include "pdf/writer/TPDFFontDescriptorDef.h"

QByteArray TPDFTrueTypeFontDef::GetDetailString() const
{
    return "/Subtype /" + FSubtype + "\r\n"
           "/BaseFont /" + FBaseFont + "\r\n"
           "/FirstChar " + QByteArray::number(FFirstChar) + "\r\n"
           "/LastChar " + QByteArray::number(FLastChar) + "\r\n"
           "/Widths " + FWidths + "\r\n"
           "/Encoding /" + FEncoding + "\r\n";
}

QByteArray TPDFTrueTypeFontDef::MakeWidthText(std::span<const int> widths)
{
    QByteArray s = "[ ";
    // Example: 17 widths give 16 numbers, CR LF, then the 17th and "]"; an empty span gives "[ ]".
    for (size_t i = 0; i < widths.size(); ++i) {
        s += QByteArray::number(widths[i]) + ' ';
        if ((i + 1) % 16 == 0)
            s += "\r\n";
    }
    s += ']';
    return s;
}

void TPDFTrueTypeFontDef::ParseWidths()
{
    // Every run of digits, in order, from FirstChar upwards.
    int code = FFirstChar;
    // value is -1 between numbers, so "[", blanks and line breaks only end a number; "[ 250 333 ]"
    // with FirstChar 31 sets codes 31 and 32.
    int value = -1;
    for (char ch : FWidths) {
        if (ch >= '0' && ch <= '9') {
            value = (value < 0 ? 0 : value * 10) + (ch - '0');
            continue;
        }
        if (value >= 0 && code < 256)
            FWArray[code++] = value;
        value = -1;
    }
    // A number that runs to the end of the text has no following byte to store it, so it is stored
    // here.
    if (value >= 0 && code < 256)
        FWArray[code] = value;
}

void TPDFTrueTypeFontDef::InitLatin(TPDFFontID id, const QByteArray& baseFont, int flags, int bboxRight,
                                    int stemV, int ascent, int descent, std::span<const int> widths)
{
    FFontID = id;
    FSubtype = "TrueType";
    FBaseFont = baseFont;
    FFirstChar = 31;
    FLastChar = 255;
    FEncoding = "WinAnsiEncoding";
    FWidths = MakeWidthText(widths);
    auto* d = new TPDFFontDescriptorDef;
    d->FontName = baseFont;
    d->Flags = flags;
    d->FontBBox = {descent, descent, bboxRight, ascent};
    d->StemV = stemV;
    d->Ascent = ascent;
    d->CapHeight = ascent;
    d->Descent = descent;
    d->ItalicAngle = 0;
    FFontDescriptor = d;
}
