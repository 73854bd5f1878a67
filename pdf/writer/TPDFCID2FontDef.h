#pragma once
// The CIDFontType2 descendant of a Japanese font.

#include "pdf/writer/TPDFFontDef.h"

class TPDFCID2FontDef : public TPDFFontDef {
public:
    int WinCharSet() const { return FWinCharSet; }
    const QByteArray& CIDSystemInfo() const { return FCIDSystemInfo; }
    int DW() const { return FDW; }
    const QByteArray& W() const { return FW; }

    QByteArray GetDetailString() const override;

    // The W text shared by both Japanese fonts.
    static QByteArray StandardW();

protected:
    void ParseWidths() override;
    // Sets the values shared by both Japanese descendants.
    void InitJapanese(const QByteArray& baseFont, int flags);

    int FWinCharSet = 0;
    QByteArray FCIDSystemInfo;
    int FDW = 0;
    QByteArray FW;
};
