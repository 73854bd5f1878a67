#pragma once
// Small helpers used across the program: key filters for edit boxes, a
// message-pumping wait, rounding, the temporary folder, the first removable
// drive, a tolerant integer test, typed conditionals, the greatest common
// divisor and the program's date-and-time text.

#include <QChar>
#include <QString>

class QDateTime;

// Pumps events and sleeps 1 ms per pass until at least `milliseconds` have
// passed; returns the elapsed milliseconds (0 at once for 0 or less).
qint64 Wait(int milliseconds);

// The temporary folder with its trailing "/"; false (dir unchanged) when the
// system reports none.
bool GetTempDir(QString& dir);

// The first removable volume's root (with its trailing "/"); false and drive
// unchanged when none is mounted.
bool GetRemovableDrive(QString& drive);

// Key filters for edit boxes: a refused key is set to QChar() (no key).
// Name edits refuse ! " # $ % & * + / = ? @ \ ^. After a high surrogate the
// next key (its low surrogate) passes unexamined.
void NameKeyPress(QChar& key);
// Digits, Backspace and Enter pass.
void NumKeyPress(QChar& key);
// Digits, ".", Backspace and Enter pass; "." only when `text` has none yet.
void DecimalKeyPress(const QString& text, QChar& key);

// Truncates value * 10^digits + 0.5 toward zero and divides by 10^digits, so
// negative halves move toward positive infinity (-2.5 -> -2).
double RoundOff(double value, int digits);

// True when the text is an integer, or becomes one after removing the single
// character where integer parsing first fails ("12.5" yes, "1.2.3" no).
// The empty text is not numeric.
bool IsNumeric(const QString& text);

QString IfThenStr(bool condition, const QString& whenTrue, const QString& whenFalse);
int IfThenInt(bool condition, int whenTrue, int whenFalse);
double IfThenFloat(bool condition, double whenTrue, double whenFalse);

// Greatest common divisor by alternating remainders; GCD(a, 0) = a,
// GCD(0, b) = b (never divides by zero).
int GCD(int a, int b);

// A date and time as the program shows and logs them, whatever the locale:
// the short date "yyyy/mm/dd", a blank and the long time "h:nn:ss"
// ("2026/03/01 9:05:00"); empty for no date.
QString DateTimeToStr(const QDateTime& value);
