#pragma once
// Page sizes, alignment and title record shared by the layout engines.

#include "pdf/writer/PdfTypes.h"

#include <QString>

enum TQPPageSize { psA4tate, psA4yoko, psA3tate, psA3yoko, psB4tate, psB4yoko };

// Only alRight and alCenter change text placement; the others place text at the left.
enum TQPAlign { alNone, alTop, alBottom, alLeft, alRight, alCenter, albyCol };

struct TQPTitle {
    QString Value;
    int FontSize = 12;
    TPDFFontID Font = fiGothic;
    TQPAlign Align = alLeft;
};

// A rectangle in page points, y upwards (Top above Bottom).
struct TQPRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// The style of one cell border.
struct TQPLine {
    bool Write = false;
    double Width = 1;
    TLineJoinStyle JoinStyle = ljMiterJoin;
    TLineCapStyle CapStyle = lcProjectingSquareEnd;
    TColor Color = 0;
};

namespace zz::pdf {

struct PageSize {
    int width;
    int height;
};

// Width x height in points; a value outside the enumeration gives A4 portrait.
inline PageSize pageSize(TQPPageSize size)
{
    switch (size) {
    case psA4tate: return {596, 842};
    case psA4yoko: return {842, 596};
    case psA3tate: return {842, 1192};
    case psA3yoko: return {1192, 842};
    case psB4tate: return {730, 1033};
    case psB4yoko: return {1033, 730};
    }
    return {596, 842};
}

// The margin on every side of the page.
inline constexpr int kPageMargin = 42;

} // namespace zz::pdf
