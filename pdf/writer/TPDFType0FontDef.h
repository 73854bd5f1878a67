#pragma once
// A composite (Type0) Japanese font over a CIDFontType2 descendant.

#include "pdf/writer/TPDFFontDef.h"

class TPDFType0FontDef : public TPDFFontDef {
public:
    const QByteArray& Encoding() const { return FEncoding; }
    QByteArray GetDetailString() const override;

protected:
    QByteArray FEncoding;
};
