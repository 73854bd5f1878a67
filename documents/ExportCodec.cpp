/*
 * Implements the export field primitives: numbers go through Qt's little-endian helpers at an
 * offset, floats as their bit patterns, texts are cut to fit and zero-padded into their field, and
 * dates convert between QDateTime, OLE day numbers and the database's ISO text. The offset checks
 * are debug assertions, so the caller must size the record for its layout. The ISO functions go
 * through the two OLE ones.
 */
#include "documents/ExportCodec.h"

#include "platform/CodePage.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace zz::exportfile {
namespace {

const QDate kOleEpoch(1899, 12, 30);
// The day numbers of 0100-01-01 and of the day after 9999-12-31, the range
// such a date can name.
constexpr double kOleFirstDay = -657434.0;
constexpr double kOleEndDay = 2958466.0;

template <typename T>
void putLE(QByteArray& rec, int offset, T v)
{
    Q_ASSERT(offset >= 0 && offset + int(sizeof(T)) <= rec.size());
    qToLittleEndian(v, rec.data() + offset);
}

template <typename T>
T getLE(const QByteArray& rec, int offset)
{
    Q_ASSERT(offset >= 0 && offset + int(sizeof(T)) <= rec.size());
    return qFromLittleEndian<T>(rec.constData() + offset);
}

// Clears the whole field before copying, so no byte of an earlier value survives past the new
// text's end.
void putField(QByteArray& rec, int offset, int width, const QByteArray& bytes)
{
    Q_ASSERT(offset >= 0 && offset + width <= rec.size() && bytes.size() <= width);
    char* p = rec.data() + offset;
    std::memset(p, 0, size_t(width));
    std::memcpy(p, bytes.constData(), size_t(bytes.size()));
}

} // namespace

void putI8(QByteArray& rec, int offset, qint8 v) { putLE<qint8>(rec, offset, v); }
void putU8(QByteArray& rec, int offset, quint8 v) { putLE<quint8>(rec, offset, v); }
void putI16(QByteArray& rec, int offset, qint16 v) { putLE<qint16>(rec, offset, v); }
void putI32(QByteArray& rec, int offset, qint32 v) { putLE<qint32>(rec, offset, v); }
// The float's bit pattern is stored unchanged, so NaNs and signed zeros come back exactly.
void putSingle(QByteArray& rec, int offset, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    putLE<quint32>(rec, offset, bits);
}
void putDouble(QByteArray& rec, int offset, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    putLE<quint64>(rec, offset, bits);
}
void putBool8(QByteArray& rec, int offset, bool v) { putU8(rec, offset, v ? 1 : 0); }

qint8 getI8(const QByteArray& rec, int offset) { return getLE<qint8>(rec, offset); }
quint8 getU8(const QByteArray& rec, int offset) { return getLE<quint8>(rec, offset); }
qint16 getI16(const QByteArray& rec, int offset) { return getLE<qint16>(rec, offset); }
qint32 getI32(const QByteArray& rec, int offset) { return getLE<qint32>(rec, offset); }
float getSingle(const QByteArray& rec, int offset)
{
    const quint32 bits = getLE<quint32>(rec, offset);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
double getDouble(const QByteArray& rec, int offset)
{
    const quint64 bits = getLE<quint64>(rec, offset);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
bool getBool8(const QByteArray& rec, int offset) { return getU8(rec, offset) != 0; }

QByteArray ansiBytes(const QString& text, int maxBytes)
{
    // A text ends at its first NUL; a surrogate pair is one character and
    // becomes one "?", not two.
    QString units;
    units.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isNull())
            break;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            units += QLatin1Char('?');
            ++i;
        } else {
            units += c;
        }
    }
    const QByteArray all = codepage::fromUnicode(units, '?');
    int end = 0;
    // Steps one character at a time: a lead byte with a byte after it counts as two, so a cut
    // never separates them. Example: maxBytes 3 over a single-byte character and two double-byte
    // ones keeps 3 bytes; over two double-byte ones it keeps 2.
    while (end < all.size()) {
        const int len = codepage::isLeadByte(uchar(all.at(end))) && end + 1 < all.size() ? 2 : 1;
        if (end + len > maxBytes)
            break;
        end += len;
    }
    return all.left(end);
}

QString utf16Units(const QString& text, int maxUnits)
{
    qsizetype end = text.indexOf(QChar(u'\0'));
    if (end < 0)
        end = text.size();
    if (end > maxUnits) {
        end = maxUnits;
        // When the cut would keep a high surrogate and drop its low one, the pair goes whole;
        // text.at(end) exists because end is below the text's length here.
        if (end > 0 && text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
            --end;
    }
    return text.left(end);
}

void putAnsi(QByteArray& rec, int offset, int width, const QString& text)
{
    // width - 1 bytes at most, so the field always keeps a terminating NUL.
    putField(rec, offset, width, ansiBytes(text, width - 1));
}

namespace {

void putUnits(QByteArray& rec, int offset, int width, const QString& units)
{
    QByteArray bytes(units.size() * 2, '\0');
    for (qsizetype i = 0; i < units.size(); ++i)
        qToLittleEndian<quint16>(units.at(i).unicode(), bytes.data() + 2 * i);
    putField(rec, offset, width, bytes);
}

} // namespace

void putUtf16(QByteArray& rec, int offset, int width, const QString& text)
{
    // width / 2 - 1 units leave at least one zero unit at the end; an odd width's spare byte stays
    // zero too.
    putUnits(rec, offset, width, utf16Units(text, width / 2 - 1));
}

void putUtf16Whole(QByteArray& rec, int offset, int width, const QString& text)
{
    putUnits(rec, offset, width, utf16Units(text, width / 2));
}

QString getAnsi(const QByteArray& rec, int offset, int width)
{
    // mid clips at the record's end, so a field reaching past it reads as shorter.
    const QByteArray field = rec.mid(offset, width);
    const qsizetype nul = field.indexOf('\0');
    return codepage::toUnicode(nul < 0 ? field : field.left(nul));
}

QString getUtf16(const QByteArray& rec, int offset, int width)
{
    QString out;
    // Whole units only: an odd width's last byte is ignored, and the first zero unit ends the
    // text.
    for (int i = 0; i + 1 < width; i += 2) {
        const quint16 u = qFromLittleEndian<quint16>(rec.constData() + offset + i);
        if (u == 0)
            break;
        out += QChar(char16_t(u));
    }
    return out;
}

double oleFromDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return 0;
    const qint64 days = kOleEpoch.daysTo(dt.date());
    const double fraction = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction is subtracted, so the magnitude grows with the time of day:
    // 06:00 on the day before the epoch gives -1 - 0.25 = -1.25.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime dateTimeFromOle(double ole)
{
    // A file's bytes may hold any double: one outside the range is no date
    // (and its whole part need not even fit an integer).
    if (!std::isfinite(ole) || ole <= kOleFirstDay - 1 || ole >= kOleEndDay)
        return {};
    // trunc keeps the day toward zero, the sign rule of oleFromDateTime: -1.25 gives day -1 and
    // 0.25 of a day, 21600 seconds, 06:00.
    const double whole = std::trunc(ole);
    // To the second: day numbers carry binary fractions of the time of day.
    qint64 secs = qint64(std::llround(std::fabs(ole - whole) * 86400.0));
    qint64 days = qint64(whole);
    // Rounding to the second can reach a whole day; it carries into the next day away from zero,
    // since the fraction counts forward from midnight on either side. Example: 2.9999999 gives
    // 86400 seconds, so day 3 at 00:00.
    if (secs >= 86400) {
        secs -= 86400;
        days += days >= 0 ? 1 : -1;
    }
    return QDateTime(kOleEpoch.addDays(days), QTime(0, 0).addSecs(int(secs)));
}

double oleFromIso(const QString& iso)
{
    const QString t = iso.trimmed();
    // A full time stamp first, then only the leading yyyy-MM-dd at midnight, so a date followed by
    // other text still reads.
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt.isValid() ? oleFromDateTime(dt) : 0;
}

QString isoFromOle(double ole)
{
    const QDateTime dt = dateTimeFromOle(ole);
    if (!dt.isValid())
        return {};
    // A time of exactly midnight gives a bare date, so a stamp at 00:00:00 also comes back as a
    // bare date.
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace zz::exportfile
