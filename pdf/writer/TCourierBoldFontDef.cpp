#include "pdf/writer/TCourierBoldFontDef.h"

#include <array>

namespace {

// Every code of the monospaced face advances by the same width.
constexpr std::array<int, 225> kWidths = [] {
    std::array<int, 225> w{};
    w.fill(575);
    return w;
}();

} // namespace

void TCourierBoldFontDef::InitFont()
{
    InitLatin(fiCourierBold, "Courier,Bold", 16416, 759, 78, 845, -305, kWidths);
}
