#include "core/backup/DataFileLayout.h"

namespace zz::backup {

namespace {

const char kShipped[] =
#include "zz_shipped_layout.inc"
    ;

} // namespace

FileLayouts ParseLayout(const QString& text)
{
    FileLayouts out;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 3)
            continue;
        out[f[0]].append({f[1], f.mid(2)});
    }
    return out;
}

const FileLayouts& ShippedLayout()
{
    static const FileLayouts layout = ParseLayout(QString::fromUtf8(kShipped));
    return layout;
}

} // namespace zz::backup
