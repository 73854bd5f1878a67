/*
 * Opens another program's database read-only and hides which engine it uses. The static open calls
 * sniff on the first bytes of the file and builds the matching backend, or throws ForeignError.
 * findTable and asciiCaseEqual resolve names the way the foreign engines compare them. The oleDays
 * functions convert OLE Automation day numbers to and from the text form used elsewhere.
 */
#include "exchange/ForeignDatabase.h"

#include "exchange/MdbForeignDatabase.h"
#include "exchange/SqliteForeignDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

#include <cctype>
#include <cmath>

namespace zz {

// The QString is kept beside the std::string so callers get the message without a round trip
// through UTF-8.
ForeignError::ForeignError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

ForeignDatabase::Kind ForeignDatabase::sniff(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Kind::Unknown;
    // A short or empty file yields fewer bytes; none of the checks below then match, so it counts
    // as Unknown.
    const QByteArray head = f.read(32);
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return Kind::Sqlite;
    // Jet and ACE files: a page-0 marker and the engine's name at offset 4.
    if (head.size() >= 19 && head.startsWith(QByteArray("\x00\x01\x00\x00", 4))) {
        // These are the 15 bytes at offsets 4 to 18, where the engine name is stored.
        const QByteArray name = head.mid(4, 15);
        if (name == "Standard Jet DB" || name == "Standard ACE DB")
            return Kind::Access;
    }
    return Kind::Unknown;
}

std::unique_ptr<ForeignDatabase> ForeignDatabase::open(const QString& path)
{
    switch (sniff(path)) {
    case Kind::Access:
        return std::make_unique<MdbForeignDatabase>(path);
    case Kind::Sqlite:
        return std::make_unique<SqliteForeignDatabase>(path);
    case Kind::Unknown:
        break;
    }
    // A missing file is reported separately from one whose header is not recognised.
    if (!QFile::exists(path))
        throw ForeignError(QStringLiteral("%1: no such file").arg(path));
    throw ForeignError(QStringLiteral("%1: neither an Access nor a SQLite database").arg(path));
}

QString ForeignDatabase::findTable(const QString& name)
{
    const QStringList all = tables();
    // An exact spelling wins first, then the first ASCII case-insensitive match in the file's
    // order.
    for (const QString& t : all)
        if (t == name)
            return t;
    for (const QString& t : all)
        if (asciiCaseEqual(t, name))
            return t;
    return {};
}

bool asciiCaseEqual(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        // A non-ASCII character that is not identical fails the comparison, so only ASCII letters
        // differ by case.
        if (x >= 128 || y >= 128 || std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

namespace {
const QDate kOleEpoch(1899, 12, 30);
}

QString oleDaysText(OleDays value)
{
    // Values that are not finite, or lie more than three million days from the epoch, give an
    // empty text.
    if (!std::isfinite(value.days) || std::fabs(value.days) > 3.0e6)
        return {};
    // The fraction is the time of day whatever the sign: -1.25 is 1899-12-29 06:00.
    const double whole = std::trunc(value.days);
    qint64 seconds = qint64(std::llround(std::fabs(value.days - whole) * 86400.0));
    qint64 day = qint64(whole);
    // When rounding pushes the seconds to a full day, they carry into the day away from the epoch.
    // For example, 2.9999999 rounds to 86400 s and becomes day 3 at 00:00; -1.9999999 becomes day
    // -2.
    if (seconds >= 86400) {
        seconds -= 86400;
        day += value.days < 0 ? -1 : 1;
    }
    const QDateTime dt(kOleEpoch.addDays(day), QTime(0, 0).addSecs(int(seconds)));
    if (!dt.isValid())
        return {};
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool oleDaysFromText(const QString& text, OleDays& out)
{
    const QString t = text.trimmed();
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!dt.isValid())
        return false;
    const qint64 day = kOleEpoch.daysTo(dt.date());
    const double frac = QTime(0, 0).secsTo(dt.time()) / 86400.0;
    // The time is subtracted for days before the epoch, mirroring oleDaysText: 1899-12-29 06:00
    // gives day -1 and fraction 0.25, so -1.25.
    out.days = day >= 0 ? double(day) + frac : double(day) - frac;
    return true;
}

} // namespace zz
