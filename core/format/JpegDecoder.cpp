/*
 * Decodes an in-memory JPEG with libjpeg into an RGB32 QImage, converting each RGB scanline pixel
 * by pixel. libjpeg errors jump back through setjmp and end in a null image.
 */
#include "core/format/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace zz {

namespace {

// pub must stay the first member: onError casts libjpeg's error pointer, which points at pub, back
// to the whole ErrorManager to reach jump.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the process, with a jump back to the setjmp in
// decodeJpeg.
void onError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Warning and trace messages are dropped.
void onMessage(j_common_ptr) {}

} // namespace

QImage decodeJpeg(const QByteArray& data)
{
    if (data.size() < 4)
        return {};
    jpeg_decompress_struct cinfo {};
    ErrorManager err {};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.output_message = onMessage;
    // Everything the jump skips over is plain data; the image is built only
    // after the header was read without error.
    QImage* volatile result = nullptr;
    unsigned char* volatile row = nullptr;
    // Nonzero when onError jumped back. The decompressor is destroyed, and the image and row
    // buffer are freed if they were allocated.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete result;
        delete[] row;
        return {};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Requests RGB output, so output_components should be 3; any other count is refused below.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width);
    const int h = int(cinfo.output_height);
    result = new QImage(w, h, QImage::Format_RGB32);
    if (result->isNull() || cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        delete result;
        return {};
    }
    row = new unsigned char[size_t(w) * 3];
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW rp = row;
        jpeg_read_scanlines(&cinfo, &rp, 1);
        auto* out = reinterpret_cast<QRgb*>(result->scanLine(y));
        for (int x = 0; x < w; ++x)
            out[x] = qRgb(row[size_t(x) * 3], row[size_t(x) * 3 + 1], row[size_t(x) * 3 + 2]);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    QImage img = *result;
    delete result;
    delete[] row;
    return img;
}

} // namespace zz
