// The start-up on a thread of its own, as the program runs it while the
// toolkit starts: on a copy of the shipped data it ends as the start-up
// itself does, its central object and log are the program's, and the
// documents it read belong to the caller's thread, so that what is queued to
// them is delivered there.

#include "core/messages/KTErr.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/Libraries.h"
#include "documents/ProgramStart.h"
#include "documents/TKTFile.h"
#include "documents/TKTFiles.h"

#include "StartupFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Frees what the start-up made, as the main window's end does.
struct Ended {
    ~Ended()
    {
        if (Zezozida) {
            zz::ReleaseProgram(*Zezozida);
            delete Zezozida;
            Zezozida = nullptr;
        }
        KTErr* log = KTErr::Instance();
        KTErr::SetInstance(nullptr);
        delete log;
    }
};

} // namespace

TEST(BackgroundStart, EndsAsTheStartUpWithTheDocumentsOnTheCallersThread)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not generated";
    Ended ended;
    auto started = zz::BackgroundStart::begin();
    const zz::StartResult result = started->result();
    ASSERT_TRUE(result.ok()) << result.failed.toStdString() << "\n" << dd.log().toStdString();
    EXPECT_TRUE(started->connected());
    ASSERT_NE(Zezozida, nullptr);
    EXPECT_EQ(Zezozida->DBDirectry(), dd.path() + QLatin1Char('/'));
    ASSERT_NE(KTErr::Instance(), nullptr);
    EXPECT_TRUE(dd.log().startsWith("Start"));
    EXPECT_TRUE(NutritionPropertys && NutritionPropertys->Count() > 0);

    // What the splash shows last: the last library, every step taken.
    const zz::StartProgress::State shown = started->progress().state();
    EXPECT_EQ(shown.status, QStringLiteral("Loading PFiles...."));
    EXPECT_GE(shown.steps, 7);

    int documents = 0;
    for (TKTFileType kind : {ftCook, ftMenu, ftCallender, ftParson}) {
        TKTFiles* lib = zz::Libraries::Library(kind);
        ASSERT_NE(lib, nullptr);
        for (int i = 0; i < lib->Items().Count(); ++i) {
            TKTFile* f = lib->Items().Get(i);
            ASSERT_EQ(f->thread(), QThread::currentThread()) << f->FileName().toStdString();
            ++documents;
        }
    }
    EXPECT_GE(documents, 4); // each library's root at least
    bool delivered = false;
    QMetaObject::invokeMethod(zz::Libraries::Library(ftCook)->Root(), [&] { delivered = true; },
                              Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered) << "a call queued to a document never ran";
}

TEST(BackgroundStart, AFolderFaultComesBackUnwired)
{
    zztest::DataDir dd;
    if (!dd.ok())
        GTEST_SKIP() << "shipped databases not generated";
    ASSERT_TRUE(QFile::remove(dd.file(QStringLiteral("KTC.mdb"))));
    Ended ended;
    auto started = zz::BackgroundStart::begin();
    while (!started->waitFor(16)) {
    }
    const zz::StartResult result = started->result();
    EXPECT_TRUE(result.folder);
    EXPECT_EQ(result.folder.file, QStringLiteral("KTC.mdb"));
    EXPECT_FALSE(started->connected());
    EXPECT_NE(Zezozida, nullptr);
}
