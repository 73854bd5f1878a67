#include "pdf/layout/TQPGridEx.h"

#include <cmath>

template class TQPGridCore<TQPPrintItem, TQPGridEx, qrvex::TQPColumn, qrvex::TQPRow, qrvex::TQPCell>;

namespace {

// The room a graph column's legend takes from the free area's foot.
constexpr int kLegendRoom = 45;
constexpr double kLegendSize = 11;

// One legend entry: a mark in the colour of a level, then its label in black.
struct LegendEntry {
    GaugeLevel level;
    const char16_t* label;
};

const char16_t* const kMarkTitle = u"グラフマーク:";
const char16_t* const kColourTitle = u"グラフカラー:";
const char16_t* const kMark = u"▲";
const char16_t* const kSquare = u"■";

// The first four labels are padded with full-width spaces as the sheet has always had them.
const LegendEntry kMarkEntries[] = {
    {GaugeLevel::EAR, u"推定平均必要量\u3000\u3000 "},
    {GaugeLevel::RDA, u"推奨量\u3000\u3000\u3000\u3000\u3000\u3000 "},
    {GaugeLevel::AI, u"目安量\u3000\u3000\u3000 "},
    {GaugeLevel::DG, u"目標量\u3000\u3000\u3000\u3000 "},
    {GaugeLevel::UL, u"耐容上限量 "},
};
const LegendEntry kColourEntries[] = {
    {GaugeLevel::EAR, u"不足の心配ややあり "},
    {GaugeLevel::RDA, u"不足の心配ほぼ無し "},
    {GaugeLevel::AI, u"標準的摂取量 "},
    {GaugeLevel::DG, u"健康維持に好適 "},
    {GaugeLevel::UL, u"摂取過多\u3000 "},
    {GaugeLevel::Downer, u"摂取基準外 "},
};

QString lineText(const char16_t* title, const char16_t* mark, const auto& entries)
{
    QString text = QString::fromUtf16(title);
    for (const LegendEntry& e : entries)
        text += QString::fromUtf16(mark) + QString::fromUtf16(e.label);
    return text;
}

} // namespace

TQPGridEx::TQPGridEx(TPDFContents* canvas)
    : TQPGridCore(canvas)
{
    SetColCount(1);
    SetRowCount(1);
}

std::unique_ptr<qrvex::TQPCell> TQPGridEx::NewCell(int c, int r)
{
    if (c == ISGraphCol && r >= TitleRows)
        return std::make_unique<qrvex::TQPISCell>(this, GetColumn(c), GetRow(r), c, r);
    return TQPGridCore::NewCell(c, r);
}

void TQPGridEx::SetGraphCol(int value)
{
    if (value < 0 || value >= ColCount())
        return;
    ISGraphCol = value;
    for (int r = std::max(0, TitleRows); r < RowCount(); ++r)
        RenewCell(value, r);
}

qrvex::TQPISCell* TQPGridEx::GraphCell(int col, int row) const
{
    return dynamic_cast<qrvex::TQPISCell*>(CellAt(col, row));
}

QString TQPGridEx::LegendMarkLine()
{
    return lineText(kMarkTitle, kMark, kMarkEntries);
}

QString TQPGridEx::LegendColourLine()
{
    return lineText(kColourTitle, kSquare, kColourEntries);
}

double TQPGridEx::printLegend(TPDFContents* canvas, double left, double right, double y)
{
    // The colours of the first graph cell below the titles (the defaults without one).
    const qrvex::TQPISCell* sample = GraphCell(ISGraphCol, std::max(0, TitleRows));
    std::unique_ptr<qrvex::TQPISCell> fallback;
    if (!sample) {
        fallback = std::make_unique<qrvex::TQPISCell>(this, GetColumn(ISGraphCol), GetRow(0), ISGraphCol, 0);
        sample = fallback.get();
    }

    canvas->Font = fiGothic;
    canvas->FontSize = kLegendSize;
    // A table narrower than the legend gets it in smaller type, never past its edge.
    const double widest = std::max(canvas->TextWidth(LegendMarkLine()), canvas->TextWidth(LegendColourLine()));
    const double room = right - left;
    if (widest > room && room > 0)
        canvas->FontSize = std::max(4.0, std::floor(kLegendSize * room / widest * 10) / 10);
    const double square = canvas->TextWidth(QString::fromUtf16(kSquare));

    auto writeLine = [&](double baseline, const char16_t* title, const char16_t* mark, const auto& entries) {
        double x = left;
        auto put = [&](const QString& text, TColor colour) {
            canvas->FillColor = colour;
            canvas->TextOut(x, baseline, text);
            x += canvas->TextWidth(text);
        };
        put(QString::fromUtf16(title), 0);
        for (const LegendEntry& e : entries) {
            put(QString::fromUtf16(mark), sample->LevelColor(e.level));
            put(QString::fromUtf16(e.label), 0);
        }
    };
    const double first = y - square;
    const double second = first - (square + 2);
    writeLine(first, kMarkTitle, kMark, kMarkEntries);
    writeLine(second, kColourTitle, kSquare, kColourEntries);
    canvas->FillColor = 0;
    canvas->FontSize = kLegendSize;
    return second;
}

bool TQPGridEx::Print(const TQPRect& area, bool& hPage, bool& vPage, int printPage)
{
    if (PrintOutPage != 0 && PrintOutPage != printPage)
        return false;
    const bool graph = hasGraphColumn();
    TQPRect free = area;
    if (graph)
        free.Bottom += kLegendRoom;
    ComputeRealRect(free);
    const PageEnd end = PrintTable(RealRect);
    FEndY = end.y;

    TPDFContents* canvas = FCanv;
    canvas->Font = fiGothic;
    canvas->FontSize = 11;
    canvas->FillColor = 0;
    if (graph)
        FEndY = printLegend(canvas, RealRect.Left, RealRect.Right, FEndY);

    if (end.moreCols)
        hPage = true;
    if (end.moreRows)
        vPage = true;
    if (end.moreCols || end.moreRows)
        return false;
    if (PrintType == gtDocFoot)
        PrintEnd = true; // printed once, like a footer text box
    if (PrintType == gtDocMain) {
        PrintEnd = true;
        // The share of the free area the table really used; footer items fit below it.
        const double height = free.Top - free.Bottom;
        if (height > 0)
            SetItemHeight(static_cast<int>(std::nearbyint((free.Top - FEndY) / height * 100)));
    }
    return true;
}
