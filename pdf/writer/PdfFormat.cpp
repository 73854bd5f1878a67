/*
 * Turns page numbers and colours into the text that content-stream operators write: numbers
 * rounded to hundredths, colours resolved to RGB fractions.
 */
#include "pdf/writer/PdfFormat.h"

#include <array>
#include <cmath>

namespace zz::pdf {

QByteArray formatNumber(double value)
{
    // Page geometry is single precision: 12.345 must round up as it does there.
    const double v = static_cast<double>(static_cast<float>(value));
    if (!std::isfinite(v))
        return QByteArrayLiteral("0");
    // E.g. 12.345 is 12.3450003 as a float, giving 1235 hundredths and 12.35. -0.004 gives 0
    // hundredths and so "0".
    const double hundredths = std::trunc(std::fabs(v) * 100.0 + 0.5);
    if (hundredths == 0)
        return QByteArrayLiteral("0");
    const double rounded = std::copysign(hundredths / 100.0, v);
    return QByteArray::number(rounded, 'g', 15);
}

TColor colorToRGB(TColor color)
{
    // A value with 0xFF in the high byte is a system colour; an index past the table's end gives
    // black.
    if ((color & 0xFF000000u) == 0xFF000000u) {
        // The classic default scheme, indexed by the system colour number.
        static constexpr std::array<TColor, 31> scheme = {
            0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
            0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
            0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
            0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800, 0xF0F0F0,
        };
        const TColor index = color & 0xFFu;
        return index < scheme.size() ? scheme[index] : 0x000000;
    }
    return color & 0x00FFFFFFu;
}

QByteArray formatColor(TColor color)
{
    const TColor rgb = colorToRGB(color);
    const int r = rgb & 0xFF;
    const int g = (rgb >> 8) & 0xFF;
    const int b = (rgb >> 16) & 0xFF;
    // E.g. 0x0080FF, with red in the low byte, gives "1 0.5 0".
    return formatNumber(r / 255.0) + ' ' + formatNumber(g / 255.0) + ' ' + formatNumber(b / 255.0);
}

QByteArray toHex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

} // namespace zz::pdf
