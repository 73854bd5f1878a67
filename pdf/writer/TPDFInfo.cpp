#include "pdf/writer/TPDFInfo.h"

#include "pdf/writer/PdfFormat.h"
#include "pdf/writer/TPDFMaker.h"

#include "platform/CodePage.h"

namespace {

// The four strings go out as hexadecimal strings of their code-page bytes, so any text
// stays valid; an empty string gives "<>".
QByteArray hexString(const QString& s)
{
    return '<' + zz::pdf::toHex(zz::codepage::encodeEscaped(s, false)) + '>';
}

} // namespace

TPDFInfo::TPDFInfo(TPDFMaker* owner)
    : TPDFObject(owner)
{
}

QByteArray TPDFInfo::GetObjectBody()
{
    return "<<\r\n"
           "/CreationDate (D:" + FOwner->CreationDate() + ")\r\n"
           "/Creator " + hexString(FOwner->Creator()) + "\r\n"
           "/Producer (QuorelPDF10)\r\n"
           "/Author " + hexString(FOwner->Author()) + "\r\n"
           "/Title " + hexString(FOwner->Title()) + "\r\n"
           "/Subject " + hexString(FOwner->Subject()) + "\r\n"
           ">>\r\n";
}
