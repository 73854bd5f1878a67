#pragma once
// Conversion between UTF-16 and the Japanese ANSI code page (CP932).
//
// glibc's CP932 converter maps a few characters by best fit (for example
// U+00A5 YEN SIGN to 0x5C, U+301C WAVE DASH to 0x81 0x60). The program wants
// the strict behaviour: a character counts as convertible only when its bytes
// convert back to the very same character. Surrogates are never convertible.

#include <QByteArray>
#include <QString>

namespace zz::codepage {

// Converts each UTF-16 unit; a unit the code page cannot hold becomes the
// replacement byte. *allConverted (when given) tells whether none was replaced.
QByteArray fromUnicode(const QString& s, char replacement = '?', bool* allConverted = nullptr);

// Converts CP932 bytes to text. A byte sequence that is not valid CP932
// becomes U+FFFD (one per offending byte).
QString toUnicode(const QByteArray& cp932);

// True for the first byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
bool isLeadByte(unsigned char b);

// True when the UTF-16 unit survives the round trip through CP932.
bool canEncode(char16_t unit);

// The escaped form used by the error log and the PDF writer: the code page's
// bytes, except that each unit the code page cannot hold, each unit whose
// byte would be 0x01 (the marker byte of the escaping), and "$" when
// escapeDollar is set, becomes "$" followed by the unit as four upper-case
// hexadecimal digits.
QByteArray encodeEscaped(const QString& s, bool escapeDollar);

} // namespace zz::codepage
