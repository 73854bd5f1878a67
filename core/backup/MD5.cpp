/*
 * Computes MD5 digests in 64-byte blocks. update gathers input in m_buffer until a block is whole
 * and hands each whole block to transform, which folds it into the four-word state; finish pads
 * the input with a 0x80 byte, zeros and the bit length, then reads the state out little-endian.
 * MD5String and MD5File feed one Md5 object from memory or from a file read in 8192-byte blocks
 * and return its hexadecimal text.
 */
#include "core/backup/MD5.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace zz {
namespace {

// One constant per step of transform, added in step i.
constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// The left rotation of each step: four amounts per round, repeated four times in each of the four
// rounds.
constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

inline std::uint32_t rotl(std::uint32_t x, int c)
{
    return (x << c) | (x >> (32 - c));
}

} // namespace

Md5::Md5()
    : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}
{
}

// The sixteen words of the block are read little-endian; each of the 64 steps mixes in one word,
// chosen by g, and the four registers are added to the state at the end.
void Md5::transform(const std::uint8_t block[64])
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(block[i * 4]) | (std::uint32_t(block[i * 4 + 1]) << 8)
               | (std::uint32_t(block[i * 4 + 2]) << 16) | (std::uint32_t(block[i * 4 + 3]) << 24);
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const std::uint32_t next = b + rotl(a + f + kT[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Md5::update(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    // used is the count of bytes of a partial block waiting in m_buffer. Example: with 60 bytes
    // waiting and 10 given, 4 complete the block, it is transformed, and the other 6 go to the
    // start of the buffer.
    std::size_t used = static_cast<std::size_t>(m_bytes % 64);
    m_bytes += size;
    if (used) {
        const std::size_t take = std::min<std::size_t>(64 - used, size);
        std::memcpy(m_buffer + used, p, take);
        used += take;
        p += take;
        size -= take;
        if (used < 64)
            return;
        transform(m_buffer);
    }
    while (size >= 64) {
        transform(p);
        p += 64;
        size -= 64;
    }
    if (size)
        std::memcpy(m_buffer, p, size);
}

std::array<std::uint8_t, 16> Md5::finish()
{
    const std::uint64_t bits = m_bytes * 8;
    static const std::uint8_t pad[64] = {0x80};
    const std::size_t used = static_cast<std::size_t>(m_bytes % 64);
    // bits is taken before this call because update grows m_bytes. The padding leaves the length 8
    // bytes short of a block end: with 10 bytes used, 46 pad bytes reach 56; with 60 used, 60 pad
    // bytes reach 120. The 8-byte length then completes the last block.
    update(pad, used < 56 ? 56 - used : 120 - used);
    std::uint8_t len[8];
    for (int i = 0; i < 8; ++i)
        len[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    update(len, 8);
    std::array<std::uint8_t, 16> out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[static_cast<std::size_t>(i * 4 + j)] = static_cast<std::uint8_t>(m_state[i] >> (8 * j));
    return out;
}

QString Md5::finishHex()
{
    const auto d = finish();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(d.data()), 16).toHex());
}

} // namespace zz

QString MD5String(const QByteArray& data)
{
    zz::Md5 md5;
    md5.update(data);
    return md5.finishHex();
}

QString MD5File(const QString& path, const MD5Progress& progress)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    zz::Md5 md5;
    char block[8192];
    qint64 total = 0;
    for (;;) {
        const qint64 n = f.read(block, sizeof block);
        if (n < 0)
            return {};
        if (n == 0)
            break;
        md5.update(block, static_cast<std::size_t>(n));
        total += n;
        // A false answer from the callback ends the reading with an empty text, the same as a read
        // error.
        if (progress && !progress(total))
            return {};
    }
    return md5.finishHex();
}
