/*
 * Implements the shared helpers: key filters that blank a refused key, a wait that keeps events
 * flowing, rounding, a tolerant integer test, typed conditionals, GCD and date text. The
 * temp-folder and removable-drive queries ask the platform layer and copy out only a non-empty
 * answer.
 */
#include "core/Common.h"

#include "platform/Files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <cmath>
#include <cstdint>
#include <limits>

qint64 Wait(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Events are processed before each 1 ms sleep, so the total can pass the request by up to one
    // pass.
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return timer.elapsed();
}

bool GetTempDir(QString& dir)
{
    const QString t = zz::tempFolder();
    if (t.isEmpty())
        return false;
    dir = t;
    return true;
}

bool GetRemovableDrive(QString& drive)
{
    const QString d = zz::firstRemovableDrive();
    if (d.isEmpty())
        return false;
    drive = d;
    return true;
}

namespace {
// Set by a high surrogate so that its low surrogate passes unexamined.
thread_local bool g_afterHighSurrogate = false;
}

void NameKeyPress(QChar& key)
{
    // The flag is per thread and lasts between calls, so the filter must see every key in order.
    // After a high surrogate, the very next key passes whatever it is.
    if (g_afterHighSurrogate) {
        g_afterHighSurrogate = false;
        return;
    }
    if (key.isHighSurrogate()) {
        g_afterHighSurrogate = true;
        return;
    }
    static const QString refused = QStringLiteral("!\"#$%&*+/=?@\\^");
    if (refused.contains(key))
        key = QChar();
}

namespace {
bool isControlPass(QChar key)
{
    // 0x08 is Backspace and 0x0D is Enter.
    return key == QChar(0x08) || key == QChar(0x0D);
}
bool isDigit(QChar key)
{
    return key >= QLatin1Char('0') && key <= QLatin1Char('9');
}
}

void NumKeyPress(QChar& key)
{
    if (!isControlPass(key) && !isDigit(key))
        key = QChar();
}

void DecimalKeyPress(const QString& text, QChar& key)
{
    if (isControlPass(key) || isDigit(key))
        return;
    if (key == QLatin1Char('.') && !text.contains(QLatin1Char('.')))
        return;
    key = QChar();
}

double RoundOff(double value, int digits)
{
    double p = 1;
    for (int i = 0; i < digits; ++i)
        p *= 10;
    // Example: RoundOff(1.25, 1) gives p = 10, and 12.5 + 0.5 = 13 truncates to 13, so the result
    // is 1.3. A digits value of 0 or less leaves p at 1.
    return std::trunc(value * p + 0.5) / p;
}

namespace {
// Position (0-based) where parsing a 32-bit integer fails, or -1 when the
// whole text is one. Leading blanks and one sign are allowed before digits.
qsizetype integerFailPosition(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    // Returning n instead of -1 makes an empty or sign-only text fail at its end, where IsNumeric
    // cannot cure it.
    if (i >= n)
        return n; // nothing after the sign (or an empty text)
    std::int64_t v = 0;
    // The limit depends on the sign: "-2147483648" parses, while "2147483648" fails at its last
    // digit.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                        : std::numeric_limits<int>::max();
    for (; i < n; ++i) {
        if (!isDigit(s[i]))
            return i;
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > limit)
            return i;
    }
    return -1;
}
}

bool IsNumeric(const QString& text)
{
    const qsizetype pos = integerFailPosition(text);
    if (pos < 0)
        return true;
    if (pos >= text.size())
        return false;
    QString rest = text;
    rest.remove(pos, 1);
    // Example: "12.5" fails at 2, and "125" parses, so the result is true. "1.2.3" leaves "12.3",
    // which fails. Overflow counts as a failure too: "2147483648" loses its last digit and passes.
    return integerFailPosition(rest) < 0;
}

QString IfThenStr(bool condition, const QString& whenTrue, const QString& whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

int IfThenInt(bool condition, int whenTrue, int whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

double IfThenFloat(bool condition, double whenTrue, double whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

int GCD(int a, int b)
{
    // 64-bit so that INT_MIN mod -1 cannot overflow.
    std::int64_t x = a;
    std::int64_t y = b;
    if (y == 0)
        return a;
    // Example: GCD(12, 18): x = 12 % 18 = 12, y = 18 % 12 = 6, x = 12 % 6 = 0, so the result is 6.
    for (;;) {
        x %= y;
        if (x == 0)
            return static_cast<int>(y);
        y %= x;
        if (y == 0)
            return static_cast<int>(x);
    }
}

QString DateTimeToStr(const QDateTime& value)
{
    return value.isValid() ? value.toString(QStringLiteral("yyyy/MM/dd H:mm:ss")) : QString();
}
