#pragma once
// What a table or a print item draws with: the canvas of the page being printed and
// the default font, size and indent unit its parts start from.

#include "pdf/writer/PdfTypes.h"

class TPDFContents;

class TQPDrawDefaults {
public:
    explicit TQPDrawDefaults(TPDFContents* canvas);
    virtual ~TQPDrawDefaults();
    TQPDrawDefaults(const TQPDrawDefaults&) = delete;
    TQPDrawDefaults& operator=(const TQPDrawDefaults&) = delete;

    TPDFContents* Canvas() const { return FCanv; }
    void SetCanvas(TPDFContents* canvas) { FCanv = canvas; }

    // The default column width and the unit of cell indents.
    double DefaultIndentWidth() const { return FDefWidth; }
    TPDFFontID DefaultFont() const { return FDefFont; }
    virtual void SetDefaultFont(TPDFFontID value);
    double DefaultFontSize() const { return FDefFontSize; }
    virtual void SetDefaultFontSize(double value);

protected:
    TPDFContents* FCanv;
    double FDefWidth = 10;
    TPDFFontID FDefFont = fiGothic;
    double FDefFontSize = 11;
};
