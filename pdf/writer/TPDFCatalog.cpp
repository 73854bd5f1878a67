/*
 * Writes the document catalog; its one entry besides the type points to the page tree it creates.
 */
#include "pdf/writer/TPDFCatalog.h"

#include "pdf/writer/TPDFPages.h"

TPDFCatalog::TPDFCatalog(TPDFMaker* owner)
    : TPDFObject(owner)
{
    FPagesObject = new TPDFPages(owner);
}

QByteArray TPDFCatalog::GetObjectBody()
{
    return "<<\r\n"
           "/Type /Catalog\r\n"
           "/Pages " + FPagesObject->Ref() + "\r\n"
           ">>\r\n";
}
