#include "pdf/writer/TPDFPage.h"

#include "pdf/writer/TPDFContents.h"
#include "pdf/writer/TPDFFont.h"
#include "pdf/writer/TPDFMaker.h"
#include "pdf/writer/TPDFPages.h"

TPDFPage::TPDFPage(TPDFMaker* owner, TPDFPages* parent)
    : TPDFObject(owner), FParent(parent)
{
    FContents = new TPDFContents(owner);
}

QByteArray TPDFPage::GetObjectBody()
{
    // Bodies are produced when the document ends, so every page lists every font of the
    // document, also those first used on a later page.
    QByteArray s = "<<\r\n"
                   "/Type /Page\r\n"
                   "/Parent " + FParent->Ref() + "\r\n"
                   "/Resources <<\r\n"
                   "/Font <<\r\n";
    const TPDFObjectList& fonts = FOwner->Fonts();
    for (int k = 0; k < fonts.Count(); ++k) {
        auto* font = static_cast<TPDFFont*>(fonts.GetItem(k));
        s += "/F" + QByteArray::number(font->FontName()) + ' ' + font->Ref() + "\r\n";
    }
    s += ">>\r\n"
         "/ProcSet [ /PDF /Text ]\r\n"
         ">>\r\n"
         "/Contents " + FContents->Ref() + "\r\n"
         ">>\r\n";
    return s;
}
