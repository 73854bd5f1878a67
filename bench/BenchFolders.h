#pragma once
// Where the benchmarks find the shipped databases and keep the data folders
// they build, and whether and how large the large folder is: one set of
// environment variables for every benchmark program.

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace zzbench {

// The shipped databases (ZZ_SHIPPED_DIR, else the build's own).
inline QString shippedDir()
{
    const QByteArray env = qgetenv("ZZ_SHIPPED_DIR");
    return env.isEmpty() ? QStringLiteral(ZZ_BINARY_DIR "/shipped") : QString::fromLocal8Bit(env);
}

// The folder a benchmark builds its data folders in: <name> below
// ZZ_BENCH_FIXTURES, else below bench-fixtures of the build.
inline QString fixtureRoot(const QString& name)
{
    const QByteArray env = qgetenv("ZZ_BENCH_FIXTURES");
    return (env.isEmpty() ? QStringLiteral(ZZ_BINARY_DIR "/bench-fixtures") : QString::fromLocal8Bit(env))
        + QLatin1Char('/') + name;
}

// ZZ_BENCH_LARGE=0 leaves the large folder out.
inline bool largeWanted()
{
    return qgetenv("ZZ_BENCH_LARGE") != "0";
}

// The large folder's diaries in MB (ZZ_BENCH_LARGE_MB, 500 unless given).
inline int largeMb()
{
    const QByteArray env = qgetenv("ZZ_BENCH_LARGE_MB");
    return env.isEmpty() ? 500 : std::max(1, env.toInt());
}

} // namespace zzbench
