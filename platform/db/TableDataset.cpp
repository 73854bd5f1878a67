// Table datasets: a table or view read with a filter in a stable order, with
// append/edit/post of one row at a time. Tables are written by rowid; views
// through their INSTEAD OF triggers, the row found by its key or its old values.

#include "platform/db/Database.h"
#include "platform/db/DbValues.h"

namespace zz::db {

namespace {
// Alias under which a table's rowid is selected as the first column; fieldNames hides it and
// setField refuses it.
const QString kRowId = QStringLiteral("zz_rowid");
}

// Filter and order are trimmed, so blank strings count as empty. The name must resolve to some
// object, or a DbError with code 1 is thrown. A type of "table" selects the rowid path and any
// other type selects the view path. The rows are read at once.
TableDataset::TableDataset(Connection& c, const QString& table, const QString& filter, const QString& orderBy)
    : m_conn(c), m_table(table), m_filter(filter.trimmed()), m_orderBy(orderBy.trimmed())
{
    const auto [schema, type] = m_conn.resolveName(m_table);
    if (type.isEmpty())
        throw DbError(QStringLiteral("no such table: %1").arg(m_table), 1);
    m_isTable = type == QLatin1String("table");
    open();
}

QString TableDataset::selectSql() const
{
    QString sql = QStringLiteral("SELECT ");
    // Only tables get the rowid column, so column 0 is the rowid exactly when m_isTable holds.
    if (m_isTable)
        sql += QStringLiteral("rowid AS %1, ").arg(quoteIdent(kRowId));
    sql += QStringLiteral("* FROM ") + quoteIdent(m_table);
    if (!m_filter.isEmpty())
        sql += QStringLiteral(" WHERE (") + m_filter + QLatin1Char(')');
    // A given order wins. A table without one is read by rowid; a view is read in whatever order
    // SQLite returns.
    if (!m_orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_orderBy;
    else if (m_isTable)
        sql += QStringLiteral(" ORDER BY rowid"); // table order
    return sql;
}

// Rereads all rows and drops any unposted change, leaving the position at the first row.
void TableDataset::open()
{
    m_rows = m_conn.query(selectSql());
    m_pos = 0;
    m_mode = Mode::Browse;
    m_pending.clear();
}

int TableDataset::recordCount() const
{
    return m_rows.count();
}

bool TableDataset::eof() const
{
    // A position equal to the count means past the last row, so an empty result is eof at once.
    return m_pos >= m_rows.count();
}

// Moving posts pending changes first, so navigation commits them.
void TableDataset::first()
{
    if (m_mode != Mode::Browse)
        post();
    m_pos = 0;
}

void TableDataset::next()
{
    if (m_mode != Mode::Browse)
        post();
    // The position stops at the count, so repeated calls at eof leave it at eof.
    if (m_pos < m_rows.count())
        ++m_pos;
}

int TableDataset::position() const
{
    return m_pos;
}

QStringList TableDataset::fieldNames() const
{
    QStringList out = m_rows.columns();
    if (m_isTable && !out.isEmpty())
        out.removeFirst();
    return out;
}

void TableDataset::requireCurrent() const
{
    if (eof())
        throw DbError(QStringLiteral("%1: no current record").arg(m_table));
}

// Linear scan with sameValue; the first matching row becomes current.
bool TableDataset::locate(const QString& column, const QVariant& value)
{
    if (m_mode != Mode::Browse)
        post();
    const int c = m_rows.requireColumn(column);
    for (int i = 0; i < m_rows.count(); ++i) {
        if (detail::sameValue(m_rows.cell(i, c), value)) {
            m_pos = i;
            return true;
        }
    }
    return false; // the position stays where it was
}

QVariant TableDataset::field(const QString& column) const
{
    const int c = m_rows.requireColumn(column);
    if (m_mode != Mode::Browse) {
        // Pending values are keyed by lower-cased column name, so "Name" and "NAME" read and write
        // the same entry.
        const auto it = m_pending.constFind(m_rows.columns().at(c).toLower());
        if (it != m_pending.constEnd())
            return it.value();
        // A new row has no stored row behind it, so columns not yet set read as an invalid
        // QVariant. In edit mode they fall back to the current row's stored value.
        if (m_mode == Mode::Insert)
            return QVariant();
    }
    requireCurrent();
    return m_rows.cell(m_pos, c);
}

double TableDataset::fieldDouble(const QString& column) const
{
    return detail::toDouble(field(column));
}

qint64 TableDataset::fieldInt(const QString& column) const
{
    return detail::toInt(field(column));
}

QString TableDataset::fieldText(const QString& column) const
{
    return detail::toText(field(column));
}

bool TableDataset::fieldBool(const QString& column) const
{
    return detail::toBool(field(column));
}

void TableDataset::append()
{
    if (m_mode != Mode::Browse)
        post();
    m_mode = Mode::Insert;
    m_pending.clear();
}

void TableDataset::edit()
{
    // A second edit, or an edit during append, keeps the mode and pending values as they are.
    if (m_mode != Mode::Browse)
        return;
    requireCurrent();
    m_mode = Mode::Edit;
    m_pending.clear();
}

void TableDataset::setField(const QString& column, const QVariant& value)
{
    if (m_mode == Mode::Browse)
        throw DbError(QStringLiteral("%1: not in edit or append mode").arg(m_table));
    const int c = m_rows.requireColumn(column);
    // Column 0 of a table is the rowid alias, which only SQLite assigns.
    if (m_isTable && c == 0)
        throw DbError(QStringLiteral("%1: the row id cannot be set").arg(m_table));
    m_pending.insert(m_rows.columns().at(c).toLower(), value);
}

// Nothing reaches the database before post, so dropping the pending map restores the row as it was
// read.
void TableDataset::cancel()
{
    m_mode = Mode::Browse;
    m_pending.clear();
}

// Reads one table row fresh by rowid, so defaults and trigger results show. A negative at appends
// the row; otherwise it replaces the row at that index. Either way the row becomes current.
void TableDataset::reloadRowByRowId(qint64 rowid, int at)
{
    const RowSet r = m_conn.query(QStringLiteral("SELECT rowid AS %1, * FROM %2 WHERE rowid = ?1")
                                      .arg(quoteIdent(kRowId), quoteIdent(m_table)),
                                  {rowid});
    if (r.isEmpty())
        throw DbError(QStringLiteral("%1: the row written cannot be read back").arg(m_table));
    if (at < 0) {
        m_rows.appendRow(r.row(0));
        m_pos = m_rows.count() - 1;
    } else {
        m_rows.setRow(at, r.row(0));
        m_pos = at;
    }
}

// Writes the pending values as one INSERT or UPDATE with numbered parameters, then returns to
// browse mode. If a call throws, the mode and pending values stay as they were.
void TableDataset::post()
{
    if (m_mode == Mode::Browse)
        return;
    const QStringList& cols = m_rows.columns();
    QStringList names;
    Params values;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        // requireColumn maps each lower-cased key back to the column as spelled in the result.
        // names and values fill in the same map order, so ?1..?n line up with them.
        names << cols.at(m_rows.requireColumn(it.key()));
        values << it.value();
    }

    if (m_mode == Mode::Insert) {
        QString sql;
        // With nothing set, every column takes its default.
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(m_table));
        } else {
            QStringList quoted, marks;
            for (int i = 0; i < names.size(); ++i) {
                quoted << quoteIdent(names.at(i));
                marks << QStringLiteral("?%1").arg(i + 1);
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdent(m_table), quoted.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        }
        if (m_isTable) {
            const qint64 rowid = m_conn.insert(sql, values);
            // The rowid returned by the insert finds the row to reload, which is appended and made
            // current.
            reloadRowByRowId(rowid, -1);
        } else {
            m_conn.execute(sql, values);
            // Without a rowid, the new row is first built from the pending values, and columns not
            // set are null.
            std::vector<QVariant> row(size_t(cols.size()));
            for (int c = 0; c < cols.size(); ++c)
                row[size_t(c)] = m_pending.value(cols.at(c).toLower());
            // With key columns the row is read back (defaults, computed columns).
            if (!m_keys.isEmpty()) {
                QStringList where;
                Params keyValues;
                for (const QString& k : std::as_const(m_keys)) {
                    where << QStringLiteral("%1 IS ?%2").arg(quoteIdent(k)).arg(keyValues.size() + 1);
                    keyValues << m_pending.value(k.toLower());
                }
                const RowSet back = m_conn.query(QStringLiteral("SELECT * FROM %1 WHERE %2 LIMIT 1")
                                                     .arg(quoteIdent(m_table), where.join(QLatin1String(" AND "))),
                                                 keyValues);
                // The read-back row replaces the built one only when it has the same column count.
                if (!back.isEmpty() && back.columns().size() == cols.size())
                    row = back.row(0);
            }
            m_rows.appendRow(std::move(row));
            m_pos = m_rows.count() - 1;
        }
    } else {
        requireCurrent();
        // An edit with no set fields writes nothing and just leaves edit mode.
        if (!names.isEmpty()) {
            QStringList sets;
            for (int i = 0; i < names.size(); ++i)
                sets << QStringLiteral("%1 = ?%2").arg(quoteIdent(names.at(i))).arg(i + 1);
            Params params = values;
            QString where;
            const std::vector<QVariant> current = m_rows.row(m_pos);
            if (m_isTable) {
                where = QStringLiteral("rowid = ?%1").arg(params.size() + 1);
                params << current[0];
            } else {
                // The row is the one with the old key values; without keys,
                // the filter and all of its old values.
                QStringList conds;
                // Each condition's number is the params size right after its value is added, so
                // numbering continues after the SET parameters.
                const QStringList keyCols = m_keys.isEmpty() ? cols : m_keys;
                if (m_keys.isEmpty() && !m_filter.isEmpty())
                    conds << QLatin1Char('(') + m_filter + QLatin1Char(')');
                for (const QString& k : keyCols) {
                    const int c = m_rows.requireColumn(k);
                    params << current[size_t(c)];
                    conds << QStringLiteral("%1 IS ?%2").arg(quoteIdent(cols.at(c))).arg(params.size());
                }
                where = conds.join(QLatin1String(" AND "));
            }
            const int n = m_conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                             .arg(quoteIdent(m_table), sets.join(QLatin1String(", ")), where),
                                         params);
            // Zero changed rows means the WHERE matched no row.
            if (n == 0)
                throw DbError(QStringLiteral("%1: the row to update no longer exists").arg(m_table));
            if (m_isTable) {
                reloadRowByRowId(current[0].toLongLong(), m_pos);
            } else {
                // A view row is not reread; the written values are copied into the cached row.
                for (int i = 0; i < names.size(); ++i)
                    m_rows.cell(m_pos, m_rows.requireColumn(names.at(i))) = values.at(i);
            }
        }
    }
    m_mode = Mode::Browse;
    m_pending.clear();
}

// Reloads the result and keeps the current table row by its rowid. Example: at position 5, if that
// row is gone and 3 rows are left, the position becomes 3, which is eof.
void TableDataset::refresh()
{
    if (m_mode != Mode::Browse)
        post();
    const bool keep = m_isTable && !eof();
    const qint64 rowid = keep ? m_rows.cell(m_pos, 0).toLongLong() : 0;
    const int oldPos = m_pos;
    open();
    if (keep) {
        for (int i = 0; i < m_rows.count(); ++i) {
            if (m_rows.cell(i, 0).toLongLong() == rowid) {
                m_pos = i;
                return;
            }
        }
    }
    m_pos = std::min(oldPos, m_rows.count());
}

} // namespace zz::db
