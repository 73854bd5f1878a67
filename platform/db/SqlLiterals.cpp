// SQL literal helpers: text built from codes and numbers must read the same
// whatever the locale, and user text may only ever become a quoted literal.

#include "platform/db/Database.h"

#include <cmath>
#include <limits>

namespace zz::db {

QString sqlInt(qint64 v)
{
    return QString::number(v);
}

QString sqlReal(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NULL"); // SQLite stores NaN as NULL anyway
    // An exponent far beyond the double range parses back as an infinity, so each infinity keeps
    // its sign without a non-numeric literal.
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("9.0e999") : QStringLiteral("-9.0e999");
    // QString::number is locale-free; shortest form that reads back the same.
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    // Examples: 50 prints as "50" and becomes "50.0"; 1e20 prints as "1e+20" and becomes
    // "1.0e+20", the point going before the exponent.
    if (!s.contains(QLatin1Char('.'))) {
        // A literal without a point is an INTEGER to SQLite, and 50/100 is 0.
        const qsizetype e = s.indexOf(QLatin1Char('e'));
        if (e >= 0)
            s.insert(e, QStringLiteral(".0"));
        else
            s += QStringLiteral(".0");
    }
    return s;
}

// Escapes the LIKE wildcards for a pattern used with ESCAPE '\'. The backslash is escaped first so
// the backslashes added for % and _ are not doubled again: "50%_a" becomes "50\%\_a". The result
// is not quoted.
QString likeLiteral(const QString& text)
{
    QString w = text;
    w.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    w.replace(QStringLiteral("%"), QStringLiteral("\\%"));
    w.replace(QStringLiteral("_"), QStringLiteral("\\_"));
    return w;
}

// Builds a quoted text literal by doubling each single quote, so O'Neil becomes 'O''Neil'. Empty
// input gives ''.
QString sqlText(const QString& v)
{
    QString out;
    out.reserve(v.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : v) {
        // Example: "a", NUL, "b" yields 'a' || char(0) || 'b'.
        if (c.unicode() == 0) {
            // A NUL would end the statement text; splice it in as char(0).
            out += QStringLiteral("' || char(0) || '");
            continue;
        }
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

// Zero-padded year-month-day built with asprintf, so neither the locale nor QDate's own formatting
// changes it. An invalid date gives an empty string.
QString dateText(const QDate& d)
{
    if (!d.isValid())
        return {};
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

// Same form with the time to whole seconds; milliseconds and the time zone are not written.
QString dateTimeText(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    const QDate d = dt.date();
    const QTime t = dt.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second());
}

QString sqlDate(const QDate& d)
{
    // An invalid date becomes a bare NULL. The date text holds only digits and dashes, so it is
    // quoted without any doubling.
    return d.isValid() ? QLatin1Char('\'') + dateText(d) + QLatin1Char('\'') : QStringLiteral("NULL");
}

QString sqlDateTime(const QDateTime& dt)
{
    return dt.isValid() ? QLatin1Char('\'') + dateTimeText(dt) + QLatin1Char('\'') : QStringLiteral("NULL");
}

QString sqlBool(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

// Doubles embedded double quotes, so a"b becomes "a""b".
QString quoteIdent(const QString& name)
{
    QString out = name;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Chooses a literal by the variant's type id; invalid and null variants both give NULL.
QString sqlValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return sqlInt(v.toLongLong());
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // Values above qint64's maximum cannot be an INTEGER literal, so they go out as REAL: 2^63
        // becomes "9.223372036854776e+18", which already holds a point.
        return u > qulonglong(std::numeric_limits<qint64>::max()) ? sqlReal(double(u)) : sqlInt(qint64(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlReal(v.toDouble());
    case QMetaType::QDate:
        return sqlDate(v.toDate());
    case QMetaType::QDateTime:
        return sqlDateTime(v.toDateTime());
    case QMetaType::QByteArray:
        // Byte arrays become an X'..' blob literal of their hex digits.
        return QStringLiteral("X'") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\'');
    default:
        // Any other type is written as text through toString and quoted by sqlText.
        return sqlText(v.toString());
    }
}

} // namespace zz::db
