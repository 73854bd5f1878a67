#pragma once
// A font object of the document: wraps a font definition.

#include "pdf/writer/TPDFObject.h"
#include "pdf/writer/PdfTypes.h"

#include <memory>

class TPDFFontDef;
class TPDFFontDescriptor;

class TPDFFont : public TPDFObject {
public:
    explicit TPDFFont(TPDFMaker* owner);
    ~TPDFFont() override;

    // Keeps the definition; creates the descriptor object and, for a composite font, the
    // descendant font object (with its descriptor) in the next numbers.
    virtual void SetFontDef(std::unique_ptr<TPDFFontDef> fontDef);

    TPDFFontDef* FontDef() const { return FFontDef.get(); }
    TPDFFontDescriptor* FontDescriptor() const { return FFontDescriptor; }
    TPDFFont* DescendantFont() const { return FDescendantFont; }
    // The registration index k of the resource name "/Fk" (0 for a descendant).
    int FontName() const { return FFontName; }
    void SetFontName(int value) { FFontName = value; }
    TPDFFontID FontID() const;
    int GetCharWidth(unsigned char c) const;

    QByteArray GetObjectBody() override;

private:
    std::unique_ptr<TPDFFontDef> FFontDef;
    TPDFFontDescriptor* FFontDescriptor = nullptr; // owned by the writer's object list
    TPDFFont* FDescendantFont = nullptr;           // owned by the writer's object list
    int FFontName = 0;
};
