/*
 * Declares the document object for a font descriptor; it takes sole ownership of its definition
 * through a unique pointer and renders it when asked.
 */
#pragma once
// A font descriptor object of the document.

#include "pdf/writer/TPDFObject.h"

#include <memory>

class TPDFFontDescriptorDef;

class TPDFFontDescriptor : public TPDFObject {
public:
    explicit TPDFFontDescriptor(TPDFMaker* owner);
    ~TPDFFontDescriptor() override;

    void SetFontDescriptorDef(std::unique_ptr<TPDFFontDescriptorDef> def);
    TPDFFontDescriptorDef* FontDescriptorDef() const { return FFontDescriptorDef.get(); }

    QByteArray GetObjectBody() override;

private:
    std::unique_ptr<TPDFFontDescriptorDef> FFontDescriptorDef;
};
