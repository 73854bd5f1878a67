#pragma once
// A Latin TrueType font with the Windows ANSI encoding, referenced by name.

#include "pdf/writer/TPDFFontDef.h"

#include <span>

class TPDFTrueTypeFontDef : public TPDFFontDef {
public:
    int FirstChar() const { return FFirstChar; }
    int LastChar() const { return FLastChar; }
    const QByteArray& Widths() const { return FWidths; }
    const QByteArray& Encoding() const { return FEncoding; }

    QByteArray GetDetailString() const override;

    // The width text: "[ ", each width followed by a blank, CR LF after every 16th, then "]".
    static QByteArray MakeWidthText(std::span<const int> widths);

protected:
    void ParseWidths() override;
    // Sets the values shared by the Latin fonts and the font's own ones.
    void InitLatin(TPDFFontID id, const QByteArray& baseFont, int flags, int bboxRight, int stemV,
                   int ascent, int descent, std::span<const int> widths);

    unsigned char FFirstChar = 31;
    unsigned char FLastChar = 255;
    QByteArray FWidths;
    QByteArray FEncoding;
};
