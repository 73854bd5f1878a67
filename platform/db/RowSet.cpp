// Row sets and the NULL-safe conversions shared with TableDataset.

#include "platform/db/Database.h"
#include "platform/db/DbValues.h"

#include <cmath>
#include <limits>

namespace zz::db {

// Keeps the message both as a QString and, in UTF-8, as what(). Callers in Links.cpp read a code
// of 0 as none.
DbError::DbError(const QString& message, int sqliteCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(sqliteCode)
{
}

DbError::DbError(const QString& message, int sqliteCode, const QString& sql)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(sqliteCode), m_sql(sql)
{
}

namespace detail {

// Bool counts as integral, so true converts as 1.
static bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

static bool isFloating(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// NaN and infinities give 0. Values past ±9.2e18, just inside the qint64 range (about 9.22e18),
// clamp to its ends so llround is never given a value it cannot represent. Halves round away from
// zero: 2.5 gives 3, -2.5 gives -3.
static qint64 roundToInt(double d)
{
    if (!std::isfinite(d))
        return 0;
    if (d >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return std::llround(d);
}

bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Text is tried as an integer first, so long digit strings keep full precision, then as a double:
// " 2.5 " gives 3. Other text, such as "0x1F" or "abc", gives 0.
qint64 toInt(const QVariant& v)
{
    if (isNullValue(v))
        return 0;
    if (isIntegral(v))
        return v.toLongLong();
    if (isFloating(v))
        return roundToInt(v.toDouble());
    const QString s = v.toString().trimmed();
    bool ok = false;
    const qint64 i = s.toLongLong(&ok);
    if (ok)
        return i;
    const double d = s.toDouble(&ok);
    return ok ? roundToInt(d) : 0;
}

double toDouble(const QVariant& v)
{
    if (isNullValue(v))
        return 0.0;
    if (isIntegral(v))
        return double(v.toLongLong());
    if (isFloating(v))
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// Doubles use the shortest text that reads back the same: 0.1 gives "0.1". Byte arrays are decoded
// as UTF-8.
QString toText(const QVariant& v)
{
    if (isNullValue(v))
        return QString();
    if (isFloating(v))
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// Numeric text goes by value: "0" and "0.0" are false, "2" is true. Other text is true only for
// "true" in any case, so "yes" is false.
bool toBool(const QVariant& v)
{
    if (isNullValue(v))
        return false;
    if (isIntegral(v))
        return v.toLongLong() != 0;
    if (isFloating(v))
        return v.toDouble() != 0.0;
    const QString s = v.toString().trimmed();
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok)
        return d != 0.0;
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Ten characters are read as an ISO date (YYYY-MM-DD) at midnight. Longer text with a space or 'T'
// at index 10 has that character set to 'T' and is parsed as ISO with milliseconds. Anything else
// gives an invalid QDateTime.
QDateTime toDateTime(const QVariant& v)
{
    if (isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    QString s = v.toString().trimmed();
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    if (s.size() > 10 && (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T'))) {
        s[10] = QLatin1Char('T');
        return QDateTime::fromString(s, Qt::ISODateWithMs);
    }
    return {};
}

QDate toDate(const QVariant& v)
{
    return toDateTime(v).date();
}

// NULL equals only NULL, and integers compare exactly. A number against text compares as doubles
// when the text parses: 5 equals " 5.0", while 5 against "abc" is false. Two texts compare as
// text, ignoring case, so "5" and "5.0" differ.
bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool na = isNullValue(a), nb = isNullValue(b);
    if (na || nb)
        return na && nb;
    const bool numA = isIntegral(a) || isFloating(a);
    const bool numB = isIntegral(b) || isFloating(b);
    if (isIntegral(a) && isIntegral(b))
        return a.toLongLong() == b.toLongLong();
    if (numA || numB) {
        // A number against text compares as numbers when the text is one.
        bool okA = true, okB = true;
        const double da = numA ? toDouble(a) : a.toString().trimmed().toDouble(&okA);
        const double db = numB ? toDouble(b) : b.toString().trimmed().toDouble(&okB);
        return okA && okB && da == db;
    }
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return toDate(a) == toDate(b);
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
        return toDateTime(a) == toDateTime(b);
    // Text compares without regard to case, as the program's lookups always did.
    return toText(a).compare(toText(b), Qt::CaseInsensitive) == 0;
}

} // namespace detail

// m_index maps each lower-case name to its first column. m_exact maps every spelling to that same
// index: for columns "Id" and "ID", both map to 0.
void RowSet::setColumns(const QStringList& columns)
{
    m_columns = columns;
    m_index.clear();
    m_exact.clear();
    for (int i = 0; i < columns.size(); ++i) {
        const QString key = columns.at(i).toLower();
        if (!m_index.contains(key))
            m_index.insert(key, i); // the first of duplicate names wins
        m_exact.insert(columns.at(i), m_index.value(key));
    }
}

// Tries the exact spelling first, then the lower-case name; returns -1 when neither is found.
int RowSet::columnIndex(const QString& name) const
{
    // Callers mostly spell a column as the statement does: found without
    // making a lower-case copy of the name for every lookup.
    if (const auto it = m_exact.constFind(name); it != m_exact.constEnd())
        return it.value();
    return m_index.value(name.toLower(), -1);
}

int RowSet::requireColumn(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field not found: %1").arg(name));
    return i;
}

// Bounds-checked, unlike row() and setRow().
QVariant RowSet::value(int row, int column) const
{
    if (row < 0 || row >= count())
        throw DbError(QStringLiteral("Row %1 out of range (%2 rows)").arg(row).arg(count()));
    if (column < 0 || column >= int(m_columns.size()))
        throw DbError(QStringLiteral("Column %1 out of range").arg(column));
    return cell(row, column);
}

// Cells are stored row by row, so row r starts at r × column count.
std::vector<QVariant> RowSet::row(int r) const
{
    const auto first = m_cells.begin() + qsizetype(r) * m_columns.size();
    return std::vector<QVariant>(first, first + m_columns.size());
}

// The row is padded with nulls or cut to the column count, which keeps the layout row by row.
// setColumns does not reshape existing cells.
void RowSet::appendRow(std::vector<QVariant> row)
{
    row.resize(size_t(m_columns.size()));
    for (QVariant& v : row)
        m_cells.push_back(std::move(v));
    ++m_count;
}

// Only the columns present in both are copied; the rest of the row keeps its values.
void RowSet::setRow(int r, const std::vector<QVariant>& row)
{
    for (int c = 0; c < int(m_columns.size()) && c < int(row.size()); ++c)
        cell(r, c) = row[size_t(c)];
}

// Throws "Field not found" when no column has that name in any case.
QVariant RowSet::value(int row, const QString& column) const
{
    return value(row, requireColumn(column));
}

bool RowSet::isNull(int row, const QString& column) const
{
    return detail::isNullValue(value(row, column));
}

qint64 RowSet::toInt(int row, const QString& column) const
{
    return detail::toInt(value(row, column));
}

double RowSet::toDouble(int row, const QString& column) const
{
    return detail::toDouble(value(row, column));
}

QString RowSet::toText(int row, const QString& column) const
{
    return detail::toText(value(row, column));
}

bool RowSet::toBool(int row, const QString& column) const
{
    return detail::toBool(value(row, column));
}

QDate RowSet::toDate(int row, const QString& column) const
{
    return detail::toDate(value(row, column));
}

QDateTime RowSet::toDateTime(int row, const QString& column) const
{
    return detail::toDateTime(value(row, column));
}

} // namespace zz::db
