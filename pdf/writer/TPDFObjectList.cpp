/*
 * Keeps document objects in insertion order, hands back their positions as indices, and writes
 * them as a PDF array of references; TPDFObject's constructor turns the index from AddItem into
 * its object number.
 */
#include "pdf/writer/TPDFObjectList.h"

#include "pdf/writer/PdfError.h"
#include "pdf/writer/TPDFObject.h"

int TPDFObjectList::AddItem(TPDFObject* item)
{
    if (!item)
        return -1;
    FItems.append(item);
    return static_cast<int>(FItems.size()) - 1;
}

TPDFObject* TPDFObjectList::GetItem(int index) const
{
    if (index < 0 || index >= FItems.size())
        throw zz::PdfError(QStringLiteral("Internel Error Invalid Index %1").arg(index));
    return FItems.at(index);
}

QByteArray TPDFObjectList::GetArrayString() const
{
    QByteArray s = "[";
    for (const TPDFObject* item : FItems)
        s += item->Ref() + ' ';
    s += ']';
    return s;
}
