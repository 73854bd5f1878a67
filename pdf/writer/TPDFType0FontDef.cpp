/*
 * Writes a composite font's subtype, base font and encoding entries.
 */
#include "pdf/writer/TPDFType0FontDef.h"

QByteArray TPDFType0FontDef::GetDetailString() const
{
    return "/Subtype /" + FSubtype + "\r\n"
           "/BaseFont /" + FBaseFont + "\r\n"
           "/Encoding /" + FEncoding + "\r\n";
}
