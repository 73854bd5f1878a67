#pragma once
// Field primitives of the document export files: little-endian numbers at a
// byte offset of a fixed-size record, fixed-width texts (CP932 or UTF-16LE,
// ending at the first NUL) and dates as OLE Automation day numbers.
//
// Writers never split a character: an ANSI text keeps at most width - 1 bytes
// and never half of a double-byte character; a UTF-16 text keeps at most
// width / 2 - 1 units and never half of a surrogate pair. A character CP932
// cannot hold is written as "?". Readers take a text up to its first NUL or
// the end of the field.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace zz::exportfile {

// --- numbers (the record must hold offset + size bytes) ---
void putI8(QByteArray& rec, int offset, qint8 v);
void putU8(QByteArray& rec, int offset, quint8 v);
void putI16(QByteArray& rec, int offset, qint16 v);
void putI32(QByteArray& rec, int offset, qint32 v);
void putSingle(QByteArray& rec, int offset, float v);
void putDouble(QByteArray& rec, int offset, double v);
// Written as 1 for true and 0 for false.
void putBool8(QByteArray& rec, int offset, bool v);

qint8 getI8(const QByteArray& rec, int offset);
quint8 getU8(const QByteArray& rec, int offset);
qint16 getI16(const QByteArray& rec, int offset);
qint32 getI32(const QByteArray& rec, int offset);
float getSingle(const QByteArray& rec, int offset);
double getDouble(const QByteArray& rec, int offset);
// Any non-zero byte reads as true.
bool getBool8(const QByteArray& rec, int offset);

// --- texts ---
// The CP932 bytes of text cut to at most maxBytes without splitting a
// double-byte character; each character CP932 cannot hold becomes "?".
QByteArray ansiBytes(const QString& text, int maxBytes);
// The UTF-16 units of text cut to at most maxUnits without splitting a surrogate pair.
QString utf16Units(const QString& text, int maxUnits);

// Writes text into the field [offset, offset + width), zero-filling the rest.
void putAnsi(QByteArray& rec, int offset, int width, const QString& text);
void putUtf16(QByteArray& rec, int offset, int width, const QString& text);
// A key that must come back whole (a person's intake column): it may fill
// the field to its end without a NUL, which every reader stops at as well.
void putUtf16Whole(QByteArray& rec, int offset, int width, const QString& text);
QString getAnsi(const QByteArray& rec, int offset, int width);
QString getUtf16(const QByteArray& rec, int offset, int width);

// --- dates ---
// OLE Automation day number: whole days since 1899-12-30, the fraction the
// time of day (before the epoch the whole part is negative and the fraction
// still counts forward from midnight).
double oleFromDateTime(const QDateTime& dt);
// Invalid for a number that is not finite or names no day of the years 100
// to 9999.
QDateTime dateTimeFromOle(double ole);
// The database's ISO text ('YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS') as a day
// number; 0 (the epoch) for an empty or unreadable text.
double oleFromIso(const QString& iso);
// The day number as the database's ISO text: a day when it has no time part,
// otherwise a time stamp (to the second); empty when it names no day.
QString isoFromOle(double ole);

} // namespace zz::exportfile
