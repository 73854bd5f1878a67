/*
 * Turns the generated layout text compiled into the program into per-file table lists and per-file
 * statement lists. ShippedLayout and ShippedSchema each parse their own part of kShipped on their
 * first call and keep the result for the rest of the run, while ParseLayout and ParseSchema take
 * any text in the same form.
 */
#include "core/backup/DataFileLayout.h"

#include <iterator>

namespace zz::backup {

namespace {

// The layout and the statements.
const char* const kShipped[] = {
#include "zz_shipped_layout.inc"
};
// The accessors below read it as entries 0 and 1, so the build fails if the included text yields
// any other count.
static_assert(std::size(kShipped) == 2);

QString unescapeLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash as the last character has nothing after it and is kept as is; any other
        // escaped character stands for itself, so an escaped backslash gives one backslash.
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        out += next == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
            : next == QLatin1Char('r')  ? QChar(QLatin1Char('\r'))
            : next == QLatin1Char('t')  ? QChar(QLatin1Char('\t'))
                                        : next;
    }
    return out;
}

} // namespace

FileLayouts ParseLayout(const QString& text)
{
    FileLayouts out;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // A line needs a file, a table and at least one column; shorter lines are skipped without
        // a trace.
        if (f.size() < 3)
            continue;
        out[f[0]].append({f[1], f.mid(2)});
    }
    return out;
}

FileSchemas ParseSchema(const QString& text)
{
    FileSchemas out;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // A line with no tab, or one starting with a tab (no file name), is skipped.
        if (tab <= 0)
            continue;
        out[line.left(tab)].append(unescapeLine(line.mid(tab + 1)));
    }
    return out;
}

const FileLayouts& ShippedLayout()
{
    static const FileLayouts layout = ParseLayout(QString::fromUtf8(kShipped[0]));
    return layout;
}

const FileSchemas& ShippedSchema()
{
    static const FileSchemas schema = ParseSchema(QString::fromUtf8(kShipped[1]));
    return schema;
}


} // namespace zz::backup
