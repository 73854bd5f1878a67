#pragma once
// Walks the table of foreign fields over a foreign table of an import's
// stand-in database: for each column the table bounds, copies of a good row
// with that one column just beyond its bound (above, below, 1e308, infinity, a
// fraction of a code) must each be left out with the column's log line, and
// copies at each end of the bound must pass without one.

#include "core/database/ForeignFields.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace zztest {

// Every column of a stand-in table (which holds what an import reads) is in
// the table of foreign fields, and every column listed there is in the stand-in.
inline void expectEveryColumnListed(const QString& file, const QString& table, const QString& source)
{
    auto c = zz::db::ConnectionFactory::open(file);
    const zz::db::RowSet cols = c->query(QStringLiteral("PRAGMA table_info(%1)").arg(zz::db::quoteIdent(table)));
    QStringList standIn, listed;
    for (int i = 0; i < cols.count(); ++i)
        standIn << cols.toText(i, QStringLiteral("name"));
    for (const zz::foreign::ForeignField& f : zz::foreign::fieldsOf(source))
        listed << f.name;
    standIn.sort();
    listed.sort();
    EXPECT_EQ(standIn, listed) << source.toStdString();
}

inline std::vector<double> valuesBeyond(const zz::foreign::Bound& b)
{
    const double inf = std::numeric_limits<double>::infinity(), max = std::numeric_limits<double>::max();
    const auto step = [&](double v, double to) { return b.whole ? v + (to > v ? 1 : -1) : std::nextafter(v, to); };
    std::vector<double> out;
    if (b.hi < max)
        out.push_back(b.hiOpen ? b.hi : step(b.hi, inf));
    if (b.lo > -max) {
        double under = b.loOpen ? b.lo : step(b.lo, -inf);
        while (b.contains(under)) // 0 may be in as "not given"
            under = step(under, -inf);
        out.push_back(under);
    }
    if (!b.contains(1e308))
        out.push_back(1e308);
    out.push_back(inf);
    out.push_back(-inf);
    if (b.whole)
        out.push_back(b.lo + 0.5);
    return out;
}

inline std::vector<double> valuesAt(const zz::foreign::Bound& b)
{
    const double max = std::numeric_limits<double>::max();
    std::vector<double> out;
    if (b.hi < max)
        out.push_back(b.hiOpen ? std::nextafter(b.hi, -max) : b.hi);
    if (b.lo > -max)
        out.push_back(b.loOpen ? std::nextafter(b.lo, max) : b.lo);
    return out;
}

struct ColumnWalk {
    QString source;         // the foreign table as the table of foreign fields names it
    QString file;           // the stand-in file that holds it
    QString table;          // its name there
    QString goodRow;        // WHERE clause of the row to copy
    // A key column each copy takes a value of its own in ("W1", "W2", ...), when
    // rows of the same key would stand for one thing.
    QString uniqueKey = {};
    // Extra rows a copy needs to be read at all (%1: the column, %2: the value).
    std::function<void(zz::db::Connection&, const QString&, const QVariant&)> companion = {};
};

// Walks the foreign tables that run (the import steps that read them; false
// on a failure) reads; log returns the import's log so far.
inline void walkColumns(const std::vector<ColumnWalk>& walks, const std::function<bool()>& run,
                        const std::function<QString()>& log, int* cases = nullptr)
{
    namespace fv = zz::foreign;
    const auto checked = [](const ColumnWalk& w) {
        QList<fv::ForeignField> out;
        for (const fv::ForeignField& f : fv::fieldsOf(w.source))
            if (f.IsChecked())
                out.append(f);
        return out;
    };
    for (const ColumnWalk& w : walks)
        ASSERT_FALSE(checked(w).isEmpty()) << w.source.toStdString();
    const auto line = [](const fv::ForeignField& f) { return f.staged + QStringLiteral(" out of range: "); };
    int copies = 0;
    // Inserts a copy of the good row with the field's column = v; a text column gets the number as text.
    const auto copy = [&](zz::db::Connection& c, const ColumnWalk& w, const fv::ForeignField& f, double v) {
        const zz::db::RowSet cols = c.query(QStringLiteral("PRAGMA table_info(%1)").arg(zz::db::quoteIdent(w.table)));
        QStringList names, values;
        bool text = false;
        ++copies;
        for (int i = 0; i < cols.count(); ++i) {
            const QString n = cols.toText(i, QStringLiteral("name"));
            names << zz::db::quoteIdent(n);
            if (n == f.name) {
                values << QStringLiteral("?1");
                text = cols.toText(i, QStringLiteral("type")).compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0;
            } else if (n == w.uniqueKey) {
                values << QStringLiteral("'W%1'").arg(copies);
            } else {
                values << zz::db::quoteIdent(n);
            }
        }
        const QVariant value = text ? QVariant(QString::number(v, 'g', 17)) : QVariant(v);
        c.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 LIMIT 1")
                      .arg(zz::db::quoteIdent(w.table), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                           w.goodRow),
                  {value});
        if (w.companion)
            w.companion(c, f.name, value);
    };
    const auto pass = [&](bool beyondBound) {
        // The last row of each table of each file, to take the copies away after.
        std::map<QString, std::map<QString, qint64>> lastOf;
        for (const ColumnWalk& w : walks) {
            auto c = zz::db::ConnectionFactory::open(w.file);
            if (!lastOf.count(w.file)) {
                const zz::db::RowSet tables = c->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
                for (int i = 0; i < tables.count(); ++i) {
                    const QString t = tables.toText(i, QStringLiteral("name"));
                    lastOf[w.file][t] =
                        c->scalar(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(zz::db::quoteIdent(t)))
                            .toLongLong();
                }
            }
            for (const fv::ForeignField& f : checked(w))
                for (const double v : beyondBound ? valuesBeyond(f.bound) : valuesAt(f.bound)) {
                    copy(*c, w, f, v);
                    if (cases)
                        ++*cases;
                }
        }
        const qsizetype before = log().size();
        EXPECT_TRUE(run());
        const QString logged = log().mid(before);
        for (const ColumnWalk& w : walks)
            for (const fv::ForeignField& f : checked(w))
                EXPECT_EQ(logged.contains(line(f)), beyondBound)
                    << w.source.toStdString() << "." << f.name.toStdString() << (beyondBound ? " beyond" : " at")
                    << " its bound\n" << logged.toStdString();
        // The stand-ins as they were.
        for (const auto& [file, tables] : lastOf) {
            auto c = zz::db::ConnectionFactory::open(file);
            for (const auto& [t, n] : tables)
                c->execute(QStringLiteral("DELETE FROM %1 WHERE rowid > ?1").arg(zz::db::quoteIdent(t)), {n});
        }
    };
    pass(true);
    pass(false);
}

} // namespace zztest
