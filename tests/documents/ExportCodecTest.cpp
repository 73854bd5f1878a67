// The export file codec: fixed-width texts in CP932 and UTF-16, day numbers,
// Bool8, and every record read back as written.

#include "documents/ExportCodec.h"
#include "documents/ExportRecords.h"

#include "platform/CodePage.h"
#include "platform/Version.h"

#include "GoldenFiles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zz::exportfile;

namespace {

// Encodes through the program's own CP932 conversion, so expected bytes come from the same encoder
// as the code under test and the cases compare only where the text is cut.
QByteArray sjis(const QString& s)
{
    return zz::codepage::fromUnicode(s);
}

} // namespace

// ansiBytes(text, maxBytes) gives at most maxBytes bytes of the CP932 form and stops before any
// character that would not fit whole. For "あいう" with 5 bytes, あ and い take 4 bytes and う would
// need bytes 5 and 6, so the result is the 4 bytes of "あい". For "aあ" with 2 bytes, 'a' takes 1
// byte and あ would end at byte 3, so only "a" is left.
TEST(ExportCodec, AnsiTextsAreCutAtCharacterBoundariesAndUnknownCharactersBecomeQuestionMarks)
{
    // One row of the table: a label printed on failure, the input text, the byte limit and the
    // exact bytes expected.
    struct Case {
        const char* what;
        QString text;
        int maxBytes;
        QByteArray expected;
    };
    const Case cases[] = {
        {"fits", QStringLiteral("カレー"), 41, sjis(QStringLiteral("カレー"))},
        {"cut between characters", QStringLiteral("あいう"), 4, sjis(QStringLiteral("あい"))},
        {"never half a character", QStringLiteral("あいう"), 5, sjis(QStringLiteral("あい"))},
        {"single-byte then double-byte", QStringLiteral("aあ"), 2, QByteArray("a")},
        {"half-width kana are one byte", QStringLiteral("ｶﾚｰ"), 2, sjis(QStringLiteral("ｶﾚ"))},
        {"not in CP932", QStringLiteral("A\u00E9B"), 10, QByteArray("A?B")},
        {"a surrogate pair is one character", QStringLiteral("x\U0001F359y"), 10, QByteArray("x?y")},
        {"ends at NUL", QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd"), 10, QByteArray("ab")},
        {"empty", QString(), 10, QByteArray()},
    };
    // Each case is compared byte for byte, with its label in the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(ansiBytes(c.text, c.maxBytes), c.expected) << c.what;
}

// putAnsi(rec, offset, width, text) owns exactly the bytes [offset, offset + width). It writes at
// most width - 1 text bytes and zeros the rest, so a NUL always follows the text. getAnsi reads up
// to the first NUL or the end of the field.
TEST(ExportCodec, AnsiFieldsKeepWidthMinusOneBytesAndZeroTheRest)
{
    // Filling with 0x55 makes any byte written outside the field show up in the checks below.
    QByteArray rec(20, '\x55');
    putAnsi(rec, 2, 6, QStringLiteral("あいう")); // 6 bytes would not leave room for the NUL
    // Width 6 leaves 5 text bytes: "あい" takes 4, and う would need bytes 5 and 6, so 4 text bytes
    // are followed by 2 zeros.
    EXPECT_EQ(rec.mid(2, 6), sjis(QStringLiteral("あい")) + QByteArray(2, '\0'));
    EXPECT_EQ(rec.left(2), QByteArray(2, '\x55')) << "bytes before the field stay";
    EXPECT_EQ(rec.mid(8), QByteArray(12, '\x55')) << "bytes after the field stay";
    EXPECT_EQ(getAnsi(rec, 2, 6), QStringLiteral("あい"));

    // A 300-byte food name keeps at most 255 bytes and never half a character.
    const QString longName = QString(150, QChar(u'牛'));
    // The buffer has the 824 bytes of a food record, with its name field at offset 16 and 256
    // bytes wide.
    QByteArray zai(824, '\0');
    putAnsi(zai, 16, 256, longName);
    // A 256-byte field allows 255 text bytes, and each 牛 takes two, so 127 characters fill 254
    // bytes. The 255th byte would be half a character, so the first zero is at index 254.
    EXPECT_EQ(zai.mid(16, 256).indexOf('\0'), 254);
    EXPECT_EQ(getAnsi(zai, 16, 256), QString(127, QChar(u'牛')));

    // Readers stop at the end of a field without NUL.
    QByteArray full("ABCDEF");
    // The 4-byte field holds no NUL, so the reader stops at the field's width, not at the end of
    // the buffer.
    EXPECT_EQ(getAnsi(full, 0, 4), QStringLiteral("ABCD"));
}

// putUtf16(rec, offset, width, text) treats width as bytes, so the field holds width / 2 UTF-16
// units with one kept for the terminator. Width 12 gives 6 units and at most 5 text units. "ABCD"
// plus the pair needs 6 units, so the whole pair is dropped rather than keeping its high surrogate
// alone. "ABC" plus the pair is exactly 5 units and fits.
TEST(ExportCodec, Utf16TextsKeepHalfTheWidthMinusOneUnitsAndNeverHalfASurrogatePair)
{
    // One row of the table: label, input text, field width in bytes and the text expected back.
    struct Case {
        const char* what;
        QString text;
        int width;
        QString expected;
    };
    // A character outside the Basic Multilingual Plane takes two UTF-16 units.
    const QString pair = QStringLiteral("\U0001F359");
    const Case cases[] = {
        {"fits", QStringLiteral("Ene"), 12, QStringLiteral("Ene")},
        {"cut at five units", QStringLiteral("ABCDEFG"), 12, QStringLiteral("ABCDE")},
        {"pair would be split", QStringLiteral("ABCD") + pair, 12, QStringLiteral("ABCD")},
        {"pair fits", QStringLiteral("ABC") + pair, 12, QStringLiteral("ABC") + pair},
        {"50 characters into 42 units", QString(50, QChar(u'山')), 84, QString(41, QChar(u'山'))},
    };
    for (const Case& c : cases) {
        // Two guard bytes of 0x77 lie on each side of the field, which starts at offset 2.
        QByteArray rec(c.width + 4, '\x77');
        putUtf16(rec, 2, c.width, c.text);
        EXPECT_EQ(getUtf16(rec, 2, c.width), c.expected) << c.what;
        EXPECT_EQ(rec.left(2), QByteArray(2, '\x77')) << c.what;
        EXPECT_EQ(rec.mid(2 + c.width), QByteArray(2, '\x77')) << c.what;
        // From the end of the kept units to the end of the field everything is zero. For "ABCDE"
        // in 12 bytes, 10 text bytes are followed by 2 zero bytes.
        EXPECT_EQ(rec.mid(2 + 2 * c.expected.size(), c.width - 2 * c.expected.size()),
                  QByteArray(c.width - 2 * c.expected.size(), '\0'))
            << c.what << ": the terminator and the rest are zeros";
    }
    // A 4-byte field holds two units: one text unit and the terminator.
    QByteArray le(4, '\0');
    putUtf16(le, 0, 4, QStringLiteral("\u3042"));
    EXPECT_EQ(le, QByteArray("\x42\x30\0\0", 4)) << "little-endian units";
}

// Every number is written low byte first. -2 as a 32-bit two's complement value is FE FF FF FF,
// and 0x1234 is 34 12. The IEEE 754 value 1.0 ends in F0 3F as a double and is 00 00 80 3F as a
// single. putBool8 writes 1 for true, while getBool8 takes any non-zero byte as true and only zero
// as false.
TEST(ExportCodec, NumbersAreLittleEndianAndBool8ReadsAnyNonZeroAsTrue)
{
    // A zeroed buffer, so the bytes no put writes stay zero.
    QByteArray rec(32, '\0');
    putI32(rec, 0, -2);
    putI16(rec, 4, 0x1234);
    putDouble(rec, 8, 1.0);
    putSingle(rec, 16, 1.0f);
    putBool8(rec, 20, true);
    putI8(rec, 21, -3);
    EXPECT_EQ(rec.left(4), QByteArray("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(rec.mid(4, 2), QByteArray("\x34\x12", 2));
    EXPECT_EQ(rec.mid(8, 8), QByteArray("\0\0\0\0\0\0\xF0\x3F", 8));
    EXPECT_EQ(rec.mid(16, 4), QByteArray("\0\0\x80\x3F", 4));
    EXPECT_EQ(rec.at(20), '\x01');
    EXPECT_EQ(getI8(rec, 21), -3);
    // Several non-zero bytes, including 0xFF, must all read as true.
    for (char b : {'\x01', '\x02', '\xFF'}) {
        rec[24] = b;
        EXPECT_TRUE(getBool8(rec, 24)) << int(uchar(b));
    }
    rec[24] = '\0';
    EXPECT_FALSE(getBool8(rec, 24));
}

// A day number's whole part counts days from 1899-12-30 and its fraction is the time of day.
// 1900-01-01 is two days on, and 2000-01-01 12:00 is 36526 + 0.5. For -1.25 the whole part -1
// moves back one day and the .25 adds six hours, giving 1899-12-29 06:00.
TEST(ExportCodec, DayNumbersAndIsoTextsConvertBothWays)
{
    struct Case {
        QString iso;
        double ole;
    };
    const Case cases[] = {
        {QStringLiteral("1899-12-30"), 0.0},
        {QStringLiteral("1900-01-01"), 2.0},
        {QStringLiteral("2000-01-01"), 36526.0},
        {QStringLiteral("2026-03-01"), 46082.0},
        {QStringLiteral("2000-01-01 12:00:00"), 36526.5},
        {QStringLiteral("2000-01-01 06:00:00"), 36526.25},
        {QStringLiteral("1899-12-29 06:00:00"), -1.25}, // before the epoch the fraction still counts forward
    };
    // Each case is checked both ways. A whole day number reads back as a date without a time part.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(oleFromIso(c.iso), c.ole) << c.iso.toStdString();
        EXPECT_EQ(isoFromOle(c.ole), c.iso) << c.ole;
    }
    // Thirteen hours, five minutes and seven seconds given as fractions of a day read back as
    // 13:05:07.
    EXPECT_EQ(isoFromOle(46082.0 + 13.0 / 24 + 5.0 / 1440 + 7.0 / 86400), QStringLiteral("2026-03-01 13:05:07"));
    // An empty text gives 0.0, the same number as the first day of the count.
    EXPECT_EQ(oleFromIso(QString()), 0.0);
}

// dateTimeFromOle yields an invalid date for values that are not finite, for huge values, and for
// values just past the range. 2958466.0 is one day after the last accepted day, and -657435.0 one
// day before the first.
TEST(ExportCodec, DayNumbersThatNameNoDayOfTheYears100To9999ReadAsNoDate)
{
    // A file's bytes may hold any double; these once reached an integer
    // conversion of the whole part that does not fit.
    const double none[] = {std::nan(""), INFINITY, -INFINITY, 1e300, -1e300, 9.3e18, 2958466.0, -657435.0};
    // Each of these gives an invalid QDateTime and an empty ISO text rather than a date.
    for (const double ole : none) {
        EXPECT_FALSE(dateTimeFromOle(ole).isValid()) << ole;
        EXPECT_EQ(isoFromOle(ole), QString()) << ole;
    }
    // The last and first values still accepted: 9999-12-31 at noon and 0100-01-01.
    EXPECT_EQ(isoFromOle(2958465.5), QStringLiteral("9999-12-31 12:00:00"));
    EXPECT_EQ(isoFromOle(-657434.0), QStringLiteral("0100-01-01"));

    // Through the records: the day texts come out empty.
    QByteArray day = encode(TDKoInfoRecord{1, 2, QStringLiteral("2026-03-01")});
    // The Day field's 8 bytes, at their layout offset in the encoded record, are overwritten with
    // a value that names no day. Decoding still reads the other fields (Ko stays 2) and gives an
    // empty day.
    putDouble(day, layout::DKoInfo::Day, 1e300);
    TDKoInfoRecord d;
    decode(day, d);
    EXPECT_EQ(d.Ko, 2);
    EXPECT_EQ(d.Day, QString());
    QByteArray diary = encode(TDInfoRecord{1, QStringLiteral("記録"), QStringLiteral("2026-03-01")});
    // The same for the diary head's SelectDay with NaN. The name before it still decodes.
    putDouble(diary, layout::DInfo::SelectDay, std::nan(""));
    TDInfoRecord di;
    decode(diary, di);
    EXPECT_EQ(di.Name, QStringLiteral("記録"));
    EXPECT_EQ(di.SelectDay, QString());
}

// Every record type is encoded and decoded. encode must give exactly the fixed size, the same
// sizes that recordSize lists per tag, and each field must come back equal.
TEST(ExportRecords, EveryRecordReadsBackAsWrittenAtItsSize)
{
    // The fourth value is the one read back as kijun, 100.
    TRInfoRecord ri{9001, QStringLiteral("肉じゃが"), 2, 100, QStringLiteral("弱火")};
    TRDataRecord rd{9001, 3, 90001, QStringLiteral("01001"), QStringLiteral("こめ"), 300, 330, 1};
    TKoInfoRecord ki{9101, QStringLiteral("朝")};
    TKoRInfoRecord kr{9101, 2, 3, 1, QStringLiteral("みそ汁"), 2, QStringLiteral("だし")};
    TKoDataRecord kd{9101, 3, 1, 4, 90002, QStringLiteral("01002"), QStringLiteral("牛"), 500, 625, 1};
    TZaiRecord z;
    z.ZCode = QStringLiteral("90001");
    z.PecNo = 90001;
    z.Name = QStringLiteral("じゃがいも");
    z.DS = 2;
    z.tou_cd = 1;
    z.zin_cd = 3;
    z.syou_cd = 20;
    // A distinct value per slot, so any shifted or swapped slot fails the array comparison.
    for (int i = 0; i < kNutritionSlots; ++i)
        z.Nutrition[size_t(i)] = i * 0.5;
    z.ref = 10;
    z.wca = 80;
    z.Mancd = 12.5;
    TtanRecord t{QStringLiteral("90001"), 90001, 3, 2, QStringLiteral("個"), 150};
    TPInfoRecord pi{7, QStringLiteral("山田")};
    TPDataRecord pd;
    pd.Parson = 7;
    pd.UserOriginal = true;
    // Compared with EXPECT_EQ, so the value must come back bit for bit.
    pd.age = 0.06f;
    pd.sex = 1;
    pd.mens = true;
    pd.preg = 2;
    pd.tall = 158.5;
    pd.Weight = 52.25;
    pd.ActivityLevel = 2;
    // A memo with a surrogate pair, which must survive the UTF-16 field whole.
    pd.memo = QStringLiteral("メモ\U0001F359");
    pd.SetConst = true;
    pd.NutritionType = 1;
    pd.GoalWeight = 50;
    pd.CalcType = 2;
    pd.SetBMS = true;
    pd.BMS = 1150;
    pd.IncWeight = 0.5;
    pd.SetStoreUp = true;
    pd.StoreUp = 15;
    pd.Activity = 1.75;
    pd.IBPercent = 82;
    TPIBRecord ib{7, QStringLiteral("Pro"), 40, 50, 1, 2, 65, 100};
    TPISRecord is{7, QStringLiteral("Nat"), 0, 2500};
    TDInfoRecord di{30, QStringLiteral("記録"), QStringLiteral("2026-03-02")};
    TDKoInfoRecord dk{30, 15, QStringLiteral("2026-03-01")};
    TDRInfoRecord dr{30, 15, 1, 2, 3, QStringLiteral("ごはん"), 1, QStringLiteral("m")};
    TDRDataRecord dd{30, 15, 2, 3, 4, 90001, QStringLiteral("90001"), QStringLiteral("こめ"), 100, 110, 1};

    // roundTrip encodes a record, asserts its size, decodes into a fresh default object of the
    // same type (decay_t drops the const reference) and hands it to check. An ASSERT inside the
    // lambda returns only from the lambda, so a size mismatch skips that record's check and the
    // test goes on.
    auto roundTrip = [](const auto& rec, int size, auto check) {
        const QByteArray bytes = encode(rec);
        ASSERT_EQ(bytes.size(), size);
        std::decay_t<decltype(rec)> back;
        decode(bytes, back);
        check(back);
    };
    roundTrip(ri, 65600, [&](const TRInfoRecord& b) {
        EXPECT_EQ(b.Code, ri.Code); EXPECT_EQ(b.Name, ri.Name); EXPECT_EQ(b.Ninzu, ri.Ninzu);
        EXPECT_EQ(b.kijun, 100.0); EXPECT_EQ(b.memo, ri.memo);
    });
    roundTrip(rd, 104, [&](const TRDataRecord& b) {
        EXPECT_EQ(b.Code, rd.Code); EXPECT_EQ(b.Sort, rd.Sort); EXPECT_EQ(b.PecNo, rd.PecNo);
        EXPECT_EQ(b.ZCode, rd.ZCode); EXPECT_EQ(b.ZName, rd.ZName); EXPECT_EQ(b.Syoumi, rd.Syoumi);
        EXPECT_EQ(b.Junbi, rd.Junbi); EXPECT_EQ(b.Tanni, 1);
    });
    roundTrip(ki, 48, [&](const TKoInfoRecord& b) { EXPECT_EQ(b.Code, ki.Code); EXPECT_EQ(b.Name, ki.Name); });
    roundTrip(kr, 65600, [&](const TKoRInfoRecord& b) {
        EXPECT_EQ(b.Ko, kr.Ko); EXPECT_EQ(b.Sort, kr.Sort); EXPECT_EQ(b.Code, kr.Code); EXPECT_EQ(b.Meal, kr.Meal);
        EXPECT_EQ(b.Name, kr.Name); EXPECT_EQ(b.Ninzu, kr.Ninzu); EXPECT_EQ(b.Memo, kr.Memo);
    });
    roundTrip(kd, 112, [&](const TKoDataRecord& b) {
        EXPECT_EQ(b.Ko, kd.Ko); EXPECT_EQ(b.Ry, kd.Ry); EXPECT_EQ(b.Meal, kd.Meal); EXPECT_EQ(b.Sort, kd.Sort);
        EXPECT_EQ(b.PecNo, kd.PecNo); EXPECT_EQ(b.ZCode, kd.ZCode); EXPECT_EQ(b.ZName, kd.ZName);
        EXPECT_EQ(b.Syoumi, kd.Syoumi); EXPECT_EQ(b.Junbi, kd.Junbi);
    });
    roundTrip(z, 824, [&](const TZaiRecord& b) {
        EXPECT_EQ(b.ZCode, z.ZCode); EXPECT_EQ(b.PecNo, z.PecNo); EXPECT_EQ(b.Name, z.Name);
        EXPECT_EQ(b.DS, z.DS); EXPECT_EQ(b.tou_cd, z.tou_cd); EXPECT_EQ(b.zin_cd, z.zin_cd);
        EXPECT_EQ(b.syou_cd, z.syou_cd); EXPECT_EQ(b.Nutrition, z.Nutrition); EXPECT_EQ(b.ref, z.ref);
        EXPECT_EQ(b.wca, z.wca); EXPECT_EQ(b.Mancd, z.Mancd);
    });
    roundTrip(t, 56, [&](const TtanRecord& b) {
        EXPECT_EQ(b.ZCode, t.ZCode); EXPECT_EQ(b.PecNo, t.PecNo); EXPECT_EQ(b.TanCd, t.TanCd);
        EXPECT_EQ(b.jun, t.jun); EXPECT_EQ(b.Name, t.Name); EXPECT_EQ(b.jyuuryou, t.jyuuryou);
    });
    roundTrip(pi, 88, [&](const TPInfoRecord& b) { EXPECT_EQ(b.Code, pi.Code); EXPECT_EQ(b.Name, pi.Name); });
    roundTrip(pd, 131176, [&](const TPDataRecord& b) {
        EXPECT_EQ(b.Parson, pd.Parson); EXPECT_EQ(b.UserOriginal, pd.UserOriginal); EXPECT_EQ(b.age, pd.age);
        EXPECT_EQ(b.sex, pd.sex); EXPECT_EQ(b.mens, pd.mens); EXPECT_EQ(b.preg, pd.preg);
        EXPECT_EQ(b.tall, pd.tall); EXPECT_EQ(b.Weight, pd.Weight); EXPECT_EQ(b.ActivityLevel, pd.ActivityLevel);
        EXPECT_EQ(b.memo, pd.memo); EXPECT_EQ(b.SetConst, pd.SetConst); EXPECT_EQ(b.NutritionType, pd.NutritionType);
        EXPECT_EQ(b.GoalWeight, pd.GoalWeight); EXPECT_EQ(b.CalcType, pd.CalcType); EXPECT_EQ(b.SetBMS, pd.SetBMS);
        EXPECT_EQ(b.BMS, pd.BMS); EXPECT_EQ(b.IncWeight, pd.IncWeight); EXPECT_EQ(b.SetStoreUp, pd.SetStoreUp);
        EXPECT_EQ(b.StoreUp, pd.StoreUp); EXPECT_EQ(b.Activity, pd.Activity); EXPECT_EQ(b.IBPercent, pd.IBPercent);
    });
    roundTrip(ib, 64, [&](const TPIBRecord& b) {
        EXPECT_EQ(b.Code, ib.Code); EXPECT_EQ(b.Nutrition, ib.Nutrition); EXPECT_EQ(b.EAR, ib.EAR);
        EXPECT_EQ(b.RDA, ib.RDA); EXPECT_EQ(b.AI, ib.AI); EXPECT_EQ(b.UL, ib.UL); EXPECT_EQ(b.DG, ib.DG);
        EXPECT_EQ(b.GoalUL, ib.GoalUL);
    });
    roundTrip(is, 32, [&](const TPISRecord& b) {
        EXPECT_EQ(b.Code, is.Code); EXPECT_EQ(b.Nutrition, is.Nutrition); EXPECT_EQ(b.IBase, is.IBase);
        EXPECT_EQ(b.ILimit, is.ILimit);
    });
    roundTrip(di, 56, [&](const TDInfoRecord& b) {
        EXPECT_EQ(b.Code, di.Code); EXPECT_EQ(b.Name, di.Name); EXPECT_EQ(b.SelectDay, di.SelectDay);
    });
    roundTrip(dk, 16, [&](const TDKoInfoRecord& b) {
        EXPECT_EQ(b.Code, dk.Code); EXPECT_EQ(b.Ko, dk.Ko); EXPECT_EQ(b.Day, dk.Day);
    });
    roundTrip(dr, 65604, [&](const TDRInfoRecord& b) {
        EXPECT_EQ(b.Code, dr.Code); EXPECT_EQ(b.Ko, dr.Ko); EXPECT_EQ(b.Sort, dr.Sort); EXPECT_EQ(b.Ry, dr.Ry);
        EXPECT_EQ(b.Meal, dr.Meal); EXPECT_EQ(b.Name, dr.Name); EXPECT_EQ(b.Ninzu, dr.Ninzu);
        EXPECT_EQ(b.memo, dr.memo);
    });
    roundTrip(dd, 112, [&](const TDRDataRecord& b) {
        EXPECT_EQ(b.Code, dd.Code); EXPECT_EQ(b.Ko, dd.Ko); EXPECT_EQ(b.Ry, dd.Ry); EXPECT_EQ(b.Meal, dd.Meal);
        EXPECT_EQ(b.Sort, dd.Sort); EXPECT_EQ(b.PecNo, dd.PecNo); EXPECT_EQ(b.ZCode, dd.ZCode);
        EXPECT_EQ(b.ZName, dd.ZName); EXPECT_EQ(b.Syoumi, dd.Syoumi); EXPECT_EQ(b.Junbi, dd.Junbi);
    });

    // The header is 7 bytes: three bytes of edition text, then the major, minor and release bytes,
    // then the file type, which is 4 for ftCook as the expected bytes show.
    TKTHeader h{QStringLiteral("KTA"), 2, 0, 6, quint8(ftCook)};
    const QByteArray hb = encode(h);
    EXPECT_EQ(hb, QByteArray("KTA\x02\x00\x06\x04", 7));
    TKTHeader hback;
    decode(hb, hback);
    EXPECT_EQ(hback.Edition, QStringLiteral("KTA"));
    EXPECT_EQ(hback.Type, ftCook);
}

// decode given fewer bytes than the record reads only what is there. ZCode and TanCd lie within
// the first 20 bytes, and the fields past that come back as zero or empty.
TEST(ExportRecords, AShortRecordReadsAsZeroFilled)
{
    TtanRecord t{QStringLiteral("90001"), 90001, 3, 2, QStringLiteral("個"), 150};
    TtanRecord back;
    decode(encode(t).left(20), back);
    EXPECT_EQ(back.ZCode, QStringLiteral("90001"));
    EXPECT_EQ(back.TanCd, 3);
    EXPECT_EQ(back.jun, 0);
    EXPECT_EQ(back.Name, QString());
    EXPECT_EQ(back.jyuuryou, 0.0);
}

// recordSize(kind, tag) is the fixed size of a tag's record within a file kind, and 0 for a tag
// the kind does not have. The tag is the index in each list, so for ftParson tag 0 is the 88-byte
// person head and tag 9 the 56-byte unit. Dish files of both cook kinds share one layout. The tag
// one past the last must give 0, and ftFolder has no records at all.
TEST(ExportRecords, TagsOfEachKindHaveTheirRecordSizes)
{
    struct Case {
        TKTFileType kind;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {ftCook, {65600, 104, 824, 56}},
        {ftWQXCook, {65600, 104, 824, 56}},
        {ftMenu, {48, 65600, 112, 824, 56}},
        {ftParson, {88, 131176, 64, 32, 56, 16, 65604, 112, 824, 56}},
    };
    for (const Case& c : cases) {
        for (size_t tag = 0; tag < c.sizes.size(); ++tag)
            EXPECT_EQ(recordSize(c.kind, quint8(tag)), c.sizes[tag]) << int(c.kind) << " tag " << tag;
        EXPECT_EQ(recordSize(c.kind, quint8(c.sizes.size())), 0) << int(c.kind);
    }
    EXPECT_EQ(recordSize(ftFolder, 0), 0);
}

// The person layouts, record by record, against the file the independent
// script writes for a person (50-character name, IBPercent 82.5) with a
// diary of two day menus.
TEST(ExportRecords, PersonRecordsMatchTheIndependentlyWrittenFile)
{
    const QString potatoName = QStringLiteral("じゃがいも　皮なし　生");
    const QString beefName(150, QChar(u'牛'));
    // Builds a food record from its fields and fills all 60 nutrition slots from a formula, so
    // each slot holds a different value.
    auto food = [](const QString& code, qint32 pecNo, const QString& name, double mancd, double ds, double tou,
                   double zin, double syou, double ref, double wca, auto nutrient) {
        TZaiRecord z;
        z.ZCode = code;
        z.PecNo = pecNo;
        z.Name = name;
        z.Mancd = mancd;
        z.DS = ds;
        z.tou_cd = tou;
        z.zin_cd = zin;
        z.syou_cd = syou;
        z.ref = ref;
        z.wca = wca;
        for (int i = 0; i < 60; ++i)
            z.Nutrition[size_t(i)] = nutrient(i);
        return z;
    };
    const TZaiRecord potato =
        food(QStringLiteral("90001"), 90001, potatoName, 0, 2, 1, 3, 20, 10, 0, [](int i) { return i * 1.5 + 0.25; });
    const TZaiRecord beef =
        food(QStringLiteral("90002"), 90002, beefName, 12.5, 1, 3, 5, 110, 0, 80, [](int i) { return 100.0 - i; });

    TPDataRecord pd;
    pd.Parson = 7;
    pd.UserOriginal = true;
    pd.age = float(0.06);
    pd.sex = 1;
    pd.mens = true;
    pd.preg = 2;
    pd.tall = 158.5;
    pd.Weight = 52.25;
    pd.ActivityLevel = 2;
    pd.memo = QStringLiteral("減塩\r\n週3回の運動 \U0001F359");
    pd.SetConst = true;
    pd.NutritionType = 1;
    pd.GoalWeight = 50;
    pd.CalcType = 2;
    pd.SetBMS = false;
    pd.BMS = 1150;
    pd.IncWeight = 0.5;
    pd.SetStoreUp = true;
    pd.StoreUp = 15;
    pd.Activity = 1.75;
    // nearbyint uses the current rounding mode, which by default rounds a half to the even
    // neighbour: 82.5 becomes 82.
    pd.IBPercent = qint32(std::nearbyint(82.5)); // halves to even
    EXPECT_EQ(pd.IBPercent, 82);

    // 4 + 10 × 4 + 6 = 50 characters, more than the name field keeps.
    const QString personName = QStringLiteral("山田花子") + QStringLiteral("あいうえおかきくけこ").repeated(4) +
                               QStringLiteral("さしすせそた");
    ASSERT_EQ(personName.size(), 50);

    // The header carries the program's own version numbers and the person file type.
    QByteArray file = encode(TKTHeader{QStringLiteral("KTA"), quint8(zz::kVersionMajor), quint8(zz::kVersionMinor),
                                       quint8(zz::kVersionRelease), quint8(ftParson)});
    // A record is written as one tag byte followed by the record's bytes, with no length field; a
    // reader finds the length from recordSize.
    auto add = [&file](quint8 tag, const QByteArray& rec) {
        file += char(tag);
        file += rec;
    };
    // The records follow the order the exported person file uses: head, data, intake rows, diary
    // head, days, dishes, dish rows, foods and units. The golden comparison depends on that order.
    add(personTag::Info, encode(TPInfoRecord{7, personName}));
    add(personTag::Data, encode(pd));
    add(personTag::IB, encode(TPIBRecord{7, QStringLiteral("Ene"), 0, 0, 0, 0, 0, 0}));
    add(personTag::IB, encode(TPIBRecord{7, QStringLiteral("Pro"), 40, 50, 0, 0, 65, 100}));
    add(personTag::IS, encode(TPISRecord{7, QStringLiteral("Ene"), 1800, 2000}));
    add(personTag::IS, encode(TPISRecord{7, QStringLiteral("Nat"), 0, 2500}));
    add(personTag::Diary, encode(TDInfoRecord{30, QStringLiteral("山田の記録"), QStringLiteral("2026-03-02")}));
    add(personTag::Day, encode(TDKoInfoRecord{30, 15, QStringLiteral("2026-03-01")}));
    add(personTag::Day, encode(TDKoInfoRecord{30, 16, QStringLiteral("2026-03-02")}));
    add(personTag::Dish, encode(TDRInfoRecord{30, 15, 1, 1, 1, QStringLiteral("ごはん"), 1, QString()}));
    add(personTag::Dish, encode(TDRInfoRecord{30, 16, 1, 1, 2, QStringLiteral("肉じゃが"), 2, QStringLiteral("弱火")}));
    // Syoumi and Junbi are in grams: amount times the unit's weight. That is 100 × 1 for grams,
    // and 0.2 × 1000 for beef in kilograms.
    add(personTag::DishData,
        encode(TDRDataRecord{30, 15, 1, 1, 0, 90001, QStringLiteral("90001"), potatoName, 100 * 1.0, 110 * 1.0, 1}));
    add(personTag::DishData,
        encode(TDRDataRecord{30, 16, 1, 2, 0, 90002, QStringLiteral("90002"), beefName, 0.2 * 1000, 0.25 * 1000, 1}));
    add(personTag::Zai, encode(potato));
    add(personTag::Zai, encode(beef));
    // Each food has its gram unit (weight 1); the potato also has pieces of 150 g and the beef
    // kilograms of 1000 g.
    for (const TtanRecord& t : {TtanRecord{QStringLiteral("90001"), 90001, 1, 1, QStringLiteral("g"), 1},
                                TtanRecord{QStringLiteral("90001"), 90001, 3, 2, QStringLiteral("個"), 150},
                                TtanRecord{QStringLiteral("90002"), 90002, 1, 1, QStringLiteral("g"), 1},
                                TtanRecord{QStringLiteral("90002"), 90002, 2, 2, QStringLiteral("kg"), 1000}})
        add(personTag::Tan, encode(t));

    const QByteArray expected = doctest::goldenFile(QStringLiteral("person.KTP"));
    EXPECT_EQ(file.size(), expected.size());
    // std::mismatch gives the offset of the first differing byte, so a failure points into the
    // layout.
    EXPECT_TRUE(file == expected) << "first difference at "
                                  << std::mismatch(file.begin(), file.end(), expected.begin(), expected.end()).first -
                                         file.begin();
    // The name keeps its first 41 characters.
    TPInfoRecord info;
    // Offset 8 skips the 7-byte header and the tag byte; 88 is the person head's size.
    decode(expected.mid(8, 88), info);
    EXPECT_EQ(info.Name, personName.left(41));
}
