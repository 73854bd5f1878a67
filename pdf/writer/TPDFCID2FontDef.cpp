#include "pdf/writer/TPDFCID2FontDef.h"

#include "pdf/writer/TPDFFontDescriptorDef.h"

namespace {

// Stores the runs of digits after the first `marker` up to the next "]" from `first` upwards.
void fillFrom(const QByteArray& text, const QByteArray& marker, int first, std::array<int, 256>& table)
{
    const qsizetype start = text.indexOf(marker);
    if (start < 0)
        return;
    qsizetype pos = start + marker.size();
    const qsizetype end = text.indexOf(']', pos);
    const qsizetype stop = end < 0 ? text.size() : end;
    int code = first;
    int value = -1;
    for (; pos <= stop && code < 256; ++pos) {
        const char ch = pos < stop ? text.at(pos) : ' ';
        if (ch >= '0' && ch <= '9') {
            value = (value < 0 ? 0 : value * 10) + (ch - '0');
        } else if (value >= 0) {
            table[code++] = value;
            value = -1;
        }
    }
}

} // namespace

QByteArray TPDFCID2FontDef::GetDetailString() const
{
    // The W text ends with its own CR LF, so an empty line follows it.
    return "/Subtype /" + FSubtype + "\r\n"
           "/BaseFont /" + FBaseFont + "\r\n"
           "/WinCharSet /" + QByteArray::number(FWinCharSet) + "\r\n"
           "/CIDSystemInfo <<\r\n" + FCIDSystemInfo + "\r\n>>\r\n"
           "/DW " + QByteArray::number(FDW) + "\r\n"
           "/W " + FW + "\r\n";
}

QByteArray TPDFCID2FontDef::StandardW()
{
    QByteArray s = "[\r\n1 [ ";
    for (int i = 1; i <= 94; ++i) {
        s += "479";
        if (i == 94)
            s += "]";
        else
            s += ' ';
        if (i % 16 == 0)
            s += "\r\n";
    }
    s += "\r\n326 [ ";
    for (int i = 1; i <= 64; ++i) {
        s += (i == 1 ? "958 " : "479 ");
        if (i % 16 == 0)
            s += "\r\n";
    }
    s += "]\r\n"
         "631 631 479\r\n"
         "]\r\n";
    return s;
}

void TPDFCID2FontDef::ParseWidths()
{
    fillFrom(FW, "1 [", 32, FWArray);
    fillFrom(FW, "326 [", 160, FWArray);
    FWArray[0] = FDW;
    // "~" maps to a CID outside the W ranges, so viewers advance it by DW; measure it so,
    // or right-aligned and centred text holding it would be misplaced.
    FWArray[126] = FDW;
}

void TPDFCID2FontDef::InitJapanese(const QByteArray& baseFont, int flags)
{
    FSubtype = "CIDFontType2";
    FBaseFont = baseFont;
    FWinCharSet = 128;
    FCIDSystemInfo = "/Registry(Adobe)\r\n/Ordering(Japan1)\r\n/Supplement 2";
    FDW = 1000;
    FW = StandardW();
    auto* d = new TPDFFontDescriptorDef;
    d->FontName = baseFont;
    d->Flags = flags;
    d->FontBBox = {-143, -143, 1015, 872};
    d->StemV = 78;
    d->Ascent = 872;
    d->CapHeight = 872;
    d->Descent = -143;
    d->ItalicAngle = 0;
    FFontDescriptor = d;
}
