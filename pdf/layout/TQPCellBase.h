#pragma once
// What a cell of either table engine is and how it is drawn: its text and style, its
// rules, its fill and the placement of its text. The engines' cells add how wide and
// high they are (a print-item cell can span others) and how their text is centred.
//
// A text wider than the room between the cell's rules is drawn in smaller type, down
// to MinFontSize, so every character shows. Figures (numbers, dates, times) smaller
// still are drawn at MinFontSize; the table widens their column first (NeededWidth),
// so their digits are never lost. Other text that does not fit even then is cut,
// character by character, at its own size (the cut text stays in Value). Whatever
// still reaches past the cell is clipped to it.

#include "pdf/layout/QRVPdfTypes.h"
#include "pdf/writer/TPDFContents.h"

class TQPCellBase {
public:
    TQPCellBase(int colNo, int rowNo);
    virtual ~TQPCellBase();

    int ColumnNo = 0;
    int RowNo = 0;
    double CTop = 0; // where it was last printed
    double CLeft = 0;

    QString Value;
    double FontSize = 11;
    TPDFFontID Font = fiGothic;
    TColor FontColor = 0;
    TQPAlign Align = alLeft;
    int Indent = 0; // in units of the table's DefaultIndentWidth
    bool Fill = false;
    TQPLine TopLine;
    TQPLine LeftLine;
    TQPLine BottomLine;
    TQPLine RightLine;

    virtual double Width() const = 0;
    virtual double Height() const = 0;
    TPDFPoint Pos() const { return {CLeft, CTop}; }

    // Draws the cell with its upper-left corner at (cellLeft, cellTop).
    virtual void Print(TPDFContents* canvas, double cellLeft, double cellTop);

    // The width the cell needs for its figures to fit at MinFontSize; 0 for any other
    // text and for cells that draw nothing.
    virtual double NeededWidth(TPDFContents* canvas) const;
    // The type size the cell's text is drawn in when the cell is `width` wide: its own
    // size when the text fits, else the largest size in tenths of a point at which it
    // fits, never below MinFontSize.
    double FittedFontSize(TPDFContents* canvas, double width) const;
    // The last column the cell spans.
    virtual int LastColumn() const { return ColumnNo; }

    // The smallest type a text is shrunk to: half its size, not below 4 points (a size
    // already smaller stays).
    static double MinFontSize(double fontSize);
    // Numbers, dates and times: at least one digit and nothing but digits, signs,
    // separators, "%", brackets and blanks.
    static bool IsFigures(const QString& text);
    // The gap kept between a text and the cell's rules.
    static constexpr double kTextMargin = 2;

protected:
    // Copies the column's font, size, alignment and side rules and the row's top and
    // bottom rules, as a new cell starts.
    template <class Column, class Row>
    void TakeStyle(const Column& col, const Row& row)
    {
        FontSize = col.FontSize();
        Font = col.Font();
        Align = col.Align();
        TopLine = row.TopLineStyle();
        BottomLine = row.BottomLineStyle();
        LeftLine = col.LeftLineStyle();
        RightLine = col.RightLineStyle();
    }

    virtual double IndentUnit() const = 0;
    virtual int TitleRows() const = 0;
    // The height the text is centred by, in the canvas's current font and size: the size.
    virtual double TextHeight(TPDFContents* canvas) const;

private:
    void printText(TPDFContents* canvas, double cellLeft, double cellTop, double w, double h, double indent);
};
