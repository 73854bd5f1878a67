#pragma once
// The export files written by the independent script tests/golden/make_golden.py
// (run once per test program into a temporary folder).

#include "platform/Version.h"

#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace doctest {

// The script's file of that name ("dish.KTR", "menu.KTM", "person.KTP");
// empty (with a test failure) when the script could not run.
inline QByteArray goldenFile(const QString& name)
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        QProcess p;
        p.start(QStringLiteral("python3"),
                {QStringLiteral(ZZ_TEST_SOURCE_DIR "/../golden/make_golden.py"), dir.path(),
                 QString::number(zz::kVersionMajor), QString::number(zz::kVersionMinor),
                 QString::number(zz::kVersionRelease)});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    const QByteArray bytes = zztest::readFile(dir.filePath(name));
    EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
    return bytes;
}

} // namespace doctest
