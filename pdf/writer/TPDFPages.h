#pragma once
// The page tree: every page of the document, all of one size.

#include "pdf/writer/TPDFObject.h"
#include "pdf/writer/TPDFObjectList.h"

class TPDFPage;

class TPDFPages : public TPDFObject {
public:
    explicit TPDFPages(TPDFMaker* owner);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int value);  // 0 or less is ignored
    void SetHeight(int value); // 0 or less is ignored

    // Creates a page with its contents and appends it.
    TPDFPage* AddPage();
    const TPDFObjectList& PageList() const { return FPages; }

    QByteArray GetObjectBody() override;

private:
    TPDFObjectList FPages;
    int FHeight = 842;
    int FWidth = 596;
};
