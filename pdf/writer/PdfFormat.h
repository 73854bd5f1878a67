#pragma once
// Number and colour text of content streams and dictionaries.

#include "pdf/writer/PdfTypes.h"

#include <QByteArray>

namespace zz::pdf {

// A page value as an operator writes it: kept in single precision, rounded to two
// decimals (halves away from zero, so negative values mirror positive ones and no
// "-0" appears), then the shortest decimal form with "." whatever the locale.
QByteArray formatNumber(double value);

// Resolves a system colour to its RGB value; other colours pass unchanged (high byte cleared).
TColor colorToRGB(TColor color);

// "r g b" with each byte divided by 255 and formatted as a number.
QByteArray formatColor(TColor color);

// Upper-case hexadecimal digits of every byte.
QByteArray toHex(const QByteArray& bytes);

} // namespace zz::pdf
