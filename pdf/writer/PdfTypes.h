#pragma once
// Types shared by the PDF writer, its fonts, the content stream and the layout engines.

#include <QtGlobal>

// The writer's built-in fonts, in the order of their ordinals.
enum TPDFFontID {
    fiCentury,
    fiCenturyBold,
    fiArial,
    fiArialBold,
    fiCourier,
    fiCourierBold,
    fiMincyo,
    fiGothic,
};

enum TLineJoinStyle { ljMiterJoin, ljRoundJoin, ljBevelJoin };
enum TLineCapStyle { lcButtEnd, lcRoundEnd, lcProjectingSquareEnd };

// A point in PDF user space: points from the page's lower-left corner, y upwards.
struct TPDFPoint {
    double x = 0;
    double y = 0;
};

// A 24-bit colour with red in the low byte (0x00BBGGRR). A value with 0xFF in the
// high byte names a system colour by its index in the low byte.
using TColor = quint32;

namespace zz::color {
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
// System colours (resolved through the default scheme when written).
inline constexpr TColor clWindow = 0xFF000005;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clBtnShadow = 0xFF000010;
inline constexpr TColor clGrayText = 0xFF000011;
inline constexpr TColor clBtnText = 0xFF000012;
inline constexpr TColor clHighlight = 0xFF00000D;
inline constexpr TColor clHighlightText = 0xFF00000E;
} // namespace zz::color
