#include <gtest/gtest.h>

#include "platform/CodePage.h"

using namespace zz::codepage;

namespace {
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int x : b)
        out.append(static_cast<char>(x));
    return out;
}
}

TEST(CodePage, AsciiJapaneseAndHalfWidthKatakanaConvertBothWays)
{
    const QString text = QStringLiteral("Aa1 日本ｶﾞ");
    bool all = false;
    const QByteArray cp = fromUnicode(text, '?', &all);
    EXPECT_TRUE(all);
    EXPECT_EQ(cp, QByteArray("Aa1 ") + bytes({0x93, 0xFA, 0x96, 0x7B, 0xB6, 0xDE}));
    EXPECT_EQ(toUnicode(cp), text);
}

// A line of printable ASCII is written without the tables: the same bytes as
// through them, the dollar escaped all the same.
TEST(CodePage, PrintableAsciiEscapesAsThroughTheTables)
{
    QString ascii;
    for (char16_t u = 0x20; u < 0x7F; ++u)
        if (u != u'$')
            ascii += QChar(u);
    EXPECT_EQ(encodeEscaped(ascii, true), fromUnicode(ascii));
    EXPECT_EQ(encodeEscaped(QStringLiteral("Start$5"), true), QByteArray("Start$00245"));
    EXPECT_EQ(encodeEscaped(QStringLiteral("Start$5"), false), QByteArray("Start$5"));
    // A control character is no plain text: escaped as the tables say.
    EXPECT_EQ(encodeEscaped(QStringLiteral("a\x01" "b"), true), QByteArray("a$0001b"));
}

// glibc maps these by best fit; the strict conversion refuses them.
TEST(CodePage, BestFitCharactersCountAsUnconvertible)
{
    for (char16_t u : {u'\u00A5', u'\u203E', u'\u301C', u'\u2212', u'\u2016', u'\u00A2', u'\u00AC', u'\u2014'}) {
        SCOPED_TRACE(static_cast<int>(u));
        EXPECT_FALSE(canEncode(u));
        bool all = true;
        EXPECT_EQ(fromUnicode(QString(QChar(u)), '?', &all), QByteArray("?"));
        EXPECT_FALSE(all);
    }
    // Their CP932 counterparts do convert: FULLWIDTH TILDE, MINUS SIGN's twin, PARALLEL TO.
    EXPECT_EQ(fromUnicode(QString(QChar(0xFF5E))), bytes({0x81, 0x60}));
    EXPECT_EQ(fromUnicode(QString(QChar(0xFF0D))), bytes({0x81, 0x7C}));
    EXPECT_EQ(fromUnicode(QString(QChar(0x2225))), bytes({0x81, 0x61}));
}

TEST(CodePage, SurrogatesAndHangulUseTheReplacementByte)
{
    const QString text = QString::fromUtf8("a한😀b");
    bool all = true;
    EXPECT_EQ(fromUnicode(text, '\x01', &all), QByteArray("a\x01\x01\x01" "b"));
    EXPECT_FALSE(all);
}

TEST(CodePage, LeadBytes)
{
    EXPECT_FALSE(isLeadByte(0x80));
    EXPECT_TRUE(isLeadByte(0x81));
    EXPECT_TRUE(isLeadByte(0x9F));
    EXPECT_FALSE(isLeadByte(0xA0));
    EXPECT_FALSE(isLeadByte(0xB6)); // half-width katakana
    EXPECT_FALSE(isLeadByte(0xDF));
    EXPECT_TRUE(isLeadByte(0xE0));
    EXPECT_TRUE(isLeadByte(0xFC));
    EXPECT_FALSE(isLeadByte(0xFD));
    EXPECT_FALSE(isLeadByte('A'));
}

TEST(CodePage, InvalidBytesDecodeToReplacementCharacter)
{
    EXPECT_EQ(toUnicode(bytes({'A', 0x81})), QString::fromUtf8("A\uFFFD"));
    EXPECT_EQ(toUnicode(bytes({0x81, 0x20, 'B'})), QString::fromUtf8("\uFFFD B"));
}

TEST(CodePage, EscapedFormWithAndWithoutDollar)
{
    const QString text = QString::fromUtf8("$5 한¥ア");
    EXPECT_EQ(encodeEscaped(text, true), QByteArray("$00245 $D55C$00A5") + bytes({0x83, 0x41}));
    EXPECT_EQ(encodeEscaped(text, false), QByteArray("$5 $D55C$00A5") + bytes({0x83, 0x41}));
    // A surrogate pair is two units, each escaped by itself.
    EXPECT_EQ(encodeEscaped(QString::fromUtf8("😀"), false), QByteArray("$D83D$DE00"));
    // The marker byte itself never appears raw.
    EXPECT_EQ(encodeEscaped(QString(QChar(1)), false), QByteArray("$0001"));
}
