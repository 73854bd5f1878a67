#pragma once
// The document information dictionary (object 3).

#include "pdf/writer/TPDFObject.h"

class TPDFInfo : public TPDFObject {
public:
    explicit TPDFInfo(TPDFMaker* owner);
    QByteArray GetObjectBody() override;
};
