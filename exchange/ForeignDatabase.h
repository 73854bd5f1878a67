#pragma once
// A database of another program, read only: its tables, their typed columns
// and rows of typed values. Two backends: Access files (Jet 3/4, ACE) through
// libmdb, and SQLite files whose tables carry the foreign names (test fixtures
// and manual trials). The backend is chosen by the file's first bytes; any
// other file is refused with an error, never guessed.
//
// The backends throw ForeignError; callers that report to the user (the
// materialiser) turn it into a result.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace zz {

class ForeignError : public std::runtime_error {
public:
    explicit ForeignError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum class ForeignType { Integer, Double, Text, Bool, DateTime, Blob };

struct ForeignColumn {
    QString name;
    ForeignType type = ForeignType::Text;
};

// A date and time as OLE Automation days since 1899-12-30 (the fraction is
// the time of day, also for days before the epoch).
struct OleDays {
    double days = 0;
    bool operator==(const OleDays&) const = default;
};

// Null, integer, double, UTF-8 text, boolean or date.
using ForeignValue = std::variant<std::monostate, qint64, double, QString, bool, OleDays>;

using ForeignRow = std::vector<ForeignValue>;

class ForeignDatabase {
public:
    virtual ~ForeignDatabase() = default;

    enum class Kind { Access, Sqlite, Unknown };
    // What the file's first bytes say it is (Unknown also for a missing or
    // short file).
    static Kind sniff(const QString& path);

    // Opens the file with the backend its magic asks for; throws ForeignError
    // for a file that is neither or cannot be read.
    static std::unique_ptr<ForeignDatabase> open(const QString& path);

    // User tables, in the file's order.
    virtual QStringList tables() = 0;
    // The columns of a table (names compared ASCII case-insensitively, as the
    // foreign engines do); throws when the table is missing.
    virtual std::vector<ForeignColumn> columns(const QString& table) = 0;
    // Calls back once per row with the values in column order; a false return
    // stops the walk.
    virtual void readRows(const QString& table, const std::function<bool(const ForeignRow&)>& row) = 0;

    // The table name as the file spells it, matched ASCII case-insensitively;
    // empty when there is none.
    QString findTable(const QString& name);
};

// Names equal but for the case of ASCII letters (Japanese exact).
bool asciiCaseEqual(const QString& a, const QString& b);

// 'YYYY-MM-DD HH:MM:SS' of OLE days (seconds rounded); empty when out of the
// calendar's range.
QString oleDaysText(OleDays value);
// The reverse, for 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS'; false when unreadable.
bool oleDaysFromText(const QString& text, OleDays& out);

} // namespace zz
