#pragma once
// Decodes JPEG data with libjpeg (the main window's background picture).

#include <QByteArray>
#include <QImage>

namespace zz {

// The decoded picture as RGB32; a null image when the data is not a JPEG
// picture libjpeg can read (the error never leaves this function).
QImage decodeJpeg(const QByteArray& data);

} // namespace zz
