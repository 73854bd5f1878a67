#pragma once
// The document catalog (object 1); it creates the page tree (object 2).

#include "pdf/writer/TPDFObject.h"

class TPDFPages;

class TPDFCatalog : public TPDFObject {
public:
    explicit TPDFCatalog(TPDFMaker* owner);
    TPDFPages* Pages() const { return FPagesObject; }
    QByteArray GetObjectBody() override;

private:
    TPDFPages* FPagesObject = nullptr; // owned by the writer's object list
};
