/*
 * Plain values of a font descriptor, all zero or empty until a font fills them in, read by the
 * descriptor object's GetObjectBody.
 */
#pragma once
// The values of a font descriptor dictionary.

#include <QByteArray>

class TPDFFontDescriptorDef {
public:
    struct BBox {
        int Left = 0;
        int Top = 0;
        int Right = 0;
        int Bottom = 0;
    };

    int Ascent = 0;
    int CapHeight = 0;
    int Descent = 0;
    int Flags = 0;
    BBox FontBBox;
    QByteArray FontName;
    int ItalicAngle = 0;
    int StemV = 0;
};
