#pragma once
// MD5 message digest (RFC 1321), the program's own implementation. Digests
// are given as 32 lower-case hexadecimal characters.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace zz {

// Incremental digest: feed with update(), then finish once.
class Md5 {
public:
    Md5();
    void update(const void* data, std::size_t size);
    void update(const QByteArray& data) { update(data.constData(), static_cast<std::size_t>(data.size())); }
    // The 16 digest bytes; the object must not be updated afterwards.
    std::array<std::uint8_t, 16> finish();
    // finish() as lower-case hexadecimal text.
    QString finishHex();

private:
    void transform(const std::uint8_t block[64]);

    std::uint32_t m_state[4];
    std::uint64_t m_bytes = 0;
    std::uint8_t m_buffer[64];
};

} // namespace zz

// Digest of a memory block.
QString MD5String(const QByteArray& data);

// Called after each block read with the bytes read so far; answering false
// stops the reading.
using MD5Progress = std::function<bool(qint64 bytesRead)>;

// Digest of a file read in 8192-byte blocks; an empty text when the file
// cannot be opened or read, or when the callback stops the reading.
QString MD5File(const QString& path, const MD5Progress& progress = {});
