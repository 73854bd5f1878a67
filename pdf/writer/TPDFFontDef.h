#pragma once
// A font definition: the dictionary text of one built-in font and its width table.

#include "pdf/writer/PdfTypes.h"

#include <QByteArray>

#include <array>
#include <memory>

class TPDFFontDescriptorDef;

class TPDFFontDef {
public:
    TPDFFontDef() = default;
    virtual ~TPDFFontDef();
    TPDFFontDef(const TPDFFontDef&) = delete;
    TPDFFontDef& operator=(const TPDFFontDef&) = delete;

    // The subtype-specific lines of the font dictionary, each ended by CR LF.
    virtual QByteArray GetDetailString() const { return {}; }

    const QByteArray& Subtype() const { return FSubtype; }
    const QByteArray& BaseFont() const { return FBaseFont; }
    TPDFFontDescriptorDef* FontDescriptor() const { return FFontDescriptor; }
    TPDFFontDef* DescendantFont() const { return FDescendantFont; }
    TPDFFontID FontID() const { return FFontID; }

    // Width of a byte code in thousandths of the font size (the descendant's when there is one).
    int GetCharWidth(unsigned char c) const;

    // The document objects that take over the descriptor and descendant free them from then on.
    void ReleaseParts() { FOwnsParts = false; }

    // Creates a definition and fills it (what the constructor does for the concrete fonts).
    template <class T>
    static std::unique_ptr<T> Make()
    {
        auto def = std::make_unique<T>();
        TPDFFontDef* base = def.get(); // the steps are protected in the concrete fonts
        base->InitFont();
        base->ParseWidths();
        return def;
    }

protected:
    virtual void InitFont() {}
    virtual void ParseWidths() {}

    QByteArray FSubtype;
    QByteArray FBaseFont;
    TPDFFontDescriptorDef* FFontDescriptor = nullptr;
    TPDFFontDef* FDescendantFont = nullptr;
    TPDFFontID FFontID = fiCentury;
    std::array<int, 256> FWArray{};

private:
    bool FOwnsParts = true;
};

// The font factory: a new definition for each of the eight ids; anything else raises
// "このフォントは現在サポートされていません (%d)".
std::unique_ptr<TPDFFontDef> CreatePDFFontDef(TPDFFontID fontID);
