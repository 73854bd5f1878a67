/*
 * Page tree object: AddPage makes pages that share its owner and have this node as parent, and
 * GetObjectBody lists them as /Kids with /Count and one /MediaBox for all of them.
 */
#include "pdf/writer/TPDFPages.h"

#include "pdf/writer/TPDFPage.h"

TPDFPages::TPDFPages(TPDFMaker* owner)
    : TPDFObject(owner)
{
}

void TPDFPages::SetWidth(int value)
{
    if (value > 0)
        FWidth = value;
}

void TPDFPages::SetHeight(int value)
{
    if (value > 0)
        FHeight = value;
}

TPDFPage* TPDFPages::AddPage()
{
    auto* page = new TPDFPage(FOwner, this);
    FPages.AddItem(page);
    return page;
}

QByteArray TPDFPages::GetObjectBody()
{
    // Width comes before height: the MediaBox runs from 0 0 at the lower left to width height at
    // the upper right.
    return "<<\r\n"
           "/Kids " + FPages.GetArrayString() + "\r\n"
           "/Count " + QByteArray::number(FPages.Count()) + "\r\n"
           "/Type /Pages\r\n"
           "/MediaBox [ 0 0 " + QByteArray::number(FWidth) + ' ' + QByteArray::number(FHeight) + " ]\r\n"
           ">>\r\n";
}
