#pragma once
// One page; its contents object is created with it and takes the next number.

#include "pdf/writer/TPDFObject.h"

class TPDFContents;
class TPDFPages;

class TPDFPage : public TPDFObject {
public:
    TPDFPage(TPDFMaker* owner, TPDFPages* parent);
    TPDFContents* Contents() const { return FContents; }
    TPDFPages* Parent() const { return FParent; }
    QByteArray GetObjectBody() override;

private:
    TPDFContents* FContents = nullptr; // owned by the writer's object list
    TPDFPages* FParent = nullptr;
};
