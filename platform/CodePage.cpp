/*
 * Converts between UTF-16 and CP932 through three lookup tables built once from iconv, on first
 * use and thread-safely; after that, each conversion is only array lookups. The encoding table
 * records a unit only when its bytes decode back to that same unit. encodeEscaped builds on that
 * table and writes each unit it cannot hold as "$" plus four hex digits.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zz::codepage {
namespace {

// Double-byte codes have a trail byte of at most 0xFC, so 0xFFFF cannot collide with a real code.
constexpr std::uint16_t kNone = 0xFFFF; // no mapping (never a CP932 double-byte code)

// Both directions of the strict mapping, built once from glibc's converter.
struct Tables {
    // Indexed by the UTF-16 unit; single-byte results are stored as 0x00..0xFF, which appendCode
    // writes as one byte.
    std::array<std::uint16_t, 0x10000> enc{};       // unit -> byte or (lead << 8 | trail)
    std::array<char16_t, 0x100> single{};            // single byte -> unit (0xFFFD: none)
    std::array<char16_t, 0x10000> dbl{};             // (lead << 8 | trail) -> unit
};

// Converts one complete input with a freshly reset converter; it fails when the input is rejected
// or not fully consumed.
bool iconvOne(iconv_t cd, const char* in, size_t inLen, char* out, size_t outCap, size_t* outLen)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    size_t inLeft = inLen;
    size_t outLeft = outCap;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    // Flush any shift state (none for CP932, but be exact).
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return false;
    *outLen = outCap - outLeft;
    return true;
}

std::unique_ptr<Tables> buildTables()
{
    auto t = std::make_unique<Tables>();
    t->enc.fill(kNone);
    t->single.fill(u'\xFFFD');
    t->dbl.fill(u'\xFFFD');

    iconv_t toCp = iconv_open("CP932", "UTF-16LE");
    iconv_t fromCp = iconv_open("UTF-16LE", "CP932");
    if (toCp == reinterpret_cast<iconv_t>(-1) || fromCp == reinterpret_cast<iconv_t>(-1)) {
        // Without the converter only ASCII is safe.
        for (int c = 0; c < 0x80; ++c) {
            t->enc[c] = static_cast<std::uint16_t>(c);
            t->single[c] = static_cast<char16_t>(c);
        }
        if (toCp != reinterpret_cast<iconv_t>(-1)) iconv_close(toCp);
        if (fromCp != reinterpret_cast<iconv_t>(-1)) iconv_close(fromCp);
        return t;
    }

    // Accepts only a result of exactly one UTF-16 unit (two little-endian bytes); a sequence that
    // decodes to more or fewer stays unmapped.
    auto decode = [&](const char* bytes, size_t n, char16_t* unit) {
        char out[8];
        size_t outLen = 0;
        if (!iconvOne(fromCp, bytes, n, out, sizeof out, &outLen) || outLen != 2)
            return false;
        *unit = static_cast<char16_t>(static_cast<unsigned char>(out[0])
                                      | (static_cast<unsigned char>(out[1]) << 8));
        return true;
    };

    // Decoding tables.
    for (int b = 0; b < 0x100; ++b) {
        // Lead bytes have no single-byte meaning, so they keep U+FFFD.
        if (isLeadByte(static_cast<unsigned char>(b)))
            continue;
        char in = static_cast<char>(b);
        char16_t u;
        if (decode(&in, 1, &u))
            t->single[b] = u;
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLeadByte(static_cast<unsigned char>(lead)))
            continue;
        // Only the trail range 0x40..0xFC is tried; every other pair stays U+FFFD.
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char16_t u;
            if (decode(in, 2, &u))
                t->dbl[(lead << 8) | trail] = u;
        }
    }

    // Encoding table with the round-trip check.
    for (int c = 0; c < 0x10000; ++c) {
        // A lone surrogate is not a character on its own, so it keeps kNone.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        // Little-endian unit bytes, to match the UTF-16LE source encoding.
        char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        unsigned char out[8];
        size_t outLen = 0;
        if (!iconvOne(toCp, in, 2, reinterpret_cast<char*>(out), sizeof out, &outLen))
            continue;
        std::uint16_t code;
        char16_t back;
        if (outLen == 1) {
            code = out[0];
            back = t->single[out[0]];
        } else if (outLen == 2 && isLeadByte(out[0])) {
            code = static_cast<std::uint16_t>((out[0] << 8) | out[1]);
            back = t->dbl[code];
        } else {
            continue;
        }
        // The round trip rejects best fits: a unit whose bytes decode to a different unit stays
        // unmapped.
        if (back == static_cast<char16_t>(c))
            t->enc[c] = code;
    }
    iconv_close(toCp);
    iconv_close(fromCp);
    return t;
}

const Tables& tables()
{
    static std::once_flag once;
    static std::unique_ptr<Tables> t;
    // The first caller builds the tables; concurrent callers wait for it, and later calls reuse
    // the result.
    std::call_once(once, [] { t = buildTables(); });
    return *t;
}

void appendCode(QByteArray& out, std::uint16_t code)
{
    // Codes above 0xFF are double-byte: the lead byte goes first, then the trail.
    if (code > 0xFF)
        out.append(static_cast<char>(code >> 8));
    out.append(static_cast<char>(code & 0xFF));
}

} // namespace

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool canEncode(char16_t unit)
{
    return tables().enc[unit] != kNone;
}

QByteArray fromUnicode(const QString& s, char replacement, bool* allConverted)
{
    const Tables& t = tables();
    QByteArray out;
    out.reserve(s.size() * 2);
    bool all = true;
    // Each UTF-16 unit converts alone, so a surrogate pair outside the BMP yields two replacement
    // bytes.
    for (QChar ch : s) {
        std::uint16_t code = t.enc[ch.unicode()];
        if (code == kNone) {
            out.append(replacement);
            all = false;
        } else {
            appendCode(out, code);
        }
    }
    if (allConverted)
        *allConverted = all;
    return out;
}

QString toUnicode(const QByteArray& cp932)
{
    const Tables& t = tables();
    QString out;
    out.reserve(cp932.size());
    const int n = static_cast<int>(cp932.size());
    for (int i = 0; i < n; ++i) {
        auto b = static_cast<unsigned char>(cp932[i]);
        // A lead byte at the very end, or followed by a trail that has no mapping, becomes U+FFFD,
        // and the next byte is then read on its own: 0x81 0x20 gives U+FFFD, then the unit for
        // 0x20.
        if (isLeadByte(b) && i + 1 < n) {
            auto trail = static_cast<unsigned char>(cp932[i + 1]);
            char16_t u = t.dbl[(b << 8) | trail];
            if (u != u'\xFFFD') {
                out.append(QChar(u));
                ++i;
                continue;
            }
        }
        out.append(QChar(isLeadByte(b) ? u'\xFFFD' : t.single[b]));
    }
    return out;
}

QByteArray encodeEscaped(const QString& s, bool escapeDollar)
{
    // Printable ASCII is the same in the code page: a line of only that (the
    // log's start line) is written before the tables, which take milliseconds
    // to build, are needed.
    const bool plain = std::all_of(s.cbegin(), s.cend(), [escapeDollar](QChar ch) {
        return ch.unicode() >= 0x20 && ch.unicode() < 0x7F && !(escapeDollar && ch == u'$');
    });
    if (plain)
        return s.toLatin1();
    const Tables& t = tables();
    QByteArray out;
    out.reserve(s.size() * 2);
    for (QChar ch : s) {
        const char16_t u = ch.unicode();
        const std::uint16_t code = t.enc[u];
        // Example with escapeDollar: "$5" becomes "$0024" then "5"; U+0001 becomes "$0001" in both
        // modes, because its byte would be the marker.
        if (code == kNone || code == 0x01 || (escapeDollar && u == u'$')) {
            char hex[6];
            static const char digits[] = "0123456789ABCDEF";
            hex[0] = '$';
            hex[1] = digits[(u >> 12) & 0xF];
            hex[2] = digits[(u >> 8) & 0xF];
            hex[3] = digits[(u >> 4) & 0xF];
            hex[4] = digits[u & 0xF];
            out.append(hex, 5);
        } else {
            appendCode(out, code);
        }
    }
    return out;
}

} // namespace zz::codepage
