#pragma once
// The page's colours (TColor, red in the low byte) against the toolkit's (QRgb), so
// the print items can use the colour rules the window controls share.

#include "pdf/writer/PdfTypes.h"

#include <QRgb>

namespace zz::pdf {

inline constexpr TColor fromRgb(QRgb c)
{
    return TColor(qRed(c)) | TColor(qGreen(c)) << 8 | TColor(qBlue(c)) << 16;
}

inline constexpr QRgb toRgb(TColor c)
{
    return qRgb(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
}

} // namespace zz::pdf
