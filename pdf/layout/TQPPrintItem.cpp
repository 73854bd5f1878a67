#include "pdf/layout/TQPPrintItem.h"

#include <algorithm>
#include <cmath>

namespace {

// The nearest integer, halves to the even one.
int nint(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

} // namespace

TQPPrintItem::TQPPrintItem(TPDFContents* canvas)
    : TQPDrawDefaults(canvas)
{
}

TQPPrintItem::~TQPPrintItem() = default;

void TQPPrintItem::SetPrintItemRect(int top, int left, int width, int height)
{
    FPrintRect.Top = std::max(top, -20);
    FPrintRect.Left = std::max(left, 0);
    FPrintRect.Width = std::min(width, 100);
    FPrintRect.Height = std::min(height, 100);
}

void TQPPrintItem::ComputeRealRect(const TQPRect& r)
{
    const double h = r.Top - r.Bottom;
    const double w = r.Right - r.Left;
    RealRect.Top = r.Top - nint(h * FPrintRect.Top / 100.0);
    RealRect.Left = r.Left + nint(w * FPrintRect.Left / 100.0);
    RealRect.Right = RealRect.Left + nint(w * FPrintRect.Width / 100.0);
    RealRect.Bottom = RealRect.Top - nint(h * FPrintRect.Height / 100.0);
    // A place reaching past the free area's right or lower edge would print off the page
    // or over the footer: it ends there.
    RealRect.Right = std::max(RealRect.Left, std::min(RealRect.Right, r.Right));
    RealRect.Bottom = std::min(RealRect.Top, std::max(RealRect.Bottom, r.Bottom));
}
