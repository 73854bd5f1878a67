#include "pdf/writer/TPDFObject.h"

#include "pdf/writer/TPDFMaker.h"

TPDFObject::TPDFObject(TPDFMaker* owner)
    : FOwner(owner)
{
    FObjectID = owner->RegisterObject(this) + 1;
}

TPDFObject::~TPDFObject() = default;

QByteArray TPDFObject::GetObjectBody()
{
    return {};
}

QByteArray TPDFObject::GetObjectString()
{
    // The bodies are already code-page text; "$" and every other byte go out as they are
    // (escaping "$" here would corrupt page text such as "$5").
    QByteArray s = QByteArray::number(FObjectID) + " 0 obj\r\n";
    s += GetObjectBody();
    s += "endobj\r\n";
    return s;
}

QByteArray TPDFObject::Ref() const
{
    return QByteArray::number(FObjectID) + " 0 R";
}
