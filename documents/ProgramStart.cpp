#include "documents/ProgramStart.h"

#include "core/app/PropertyTables.h"
#include "core/clipboard/TKTClipBord.h"
#include "documents/Libraries.h"
#include "platform/db/Database.h"

#include <exception>

namespace zz {

namespace {

QString textOf(const std::exception& e)
{
    if (const auto* dbe = dynamic_cast<const db::DbError*>(&e))
        return dbe->message();
    return QString::fromUtf8(e.what());
}

} // namespace

StartResult PrepareProgram(TZezozida& program, ProgressSink* progress, const std::function<void()>& connected)
{
    StartResult result;
    const auto message = [&](const char* text) {
        if (progress)
            progress->status(QString::fromLatin1(text));
    };
    const auto step = [&] {
        if (progress)
            progress->step();
    };
    const bool show = progress != nullptr;
    // The documents reach the connection through the global reference: no
    // step runs on another object.
    if (Zezozida != &program) {
        result.failed = QStringLiteral("PrepareProgram: the program is not the global one");
        return result;
    }

    message("Initializing Works....");
    // The check names each file it checks (the status line then shows this
    // step's text again); the linking reports its rows.
    const int checksBefore = db::fileChecksRun();
    result.folder = program.CheckDataFolder(progress);
    if (result.folder)
        return result;
    if (db::fileChecksRun() != checksBefore)
        message("Initializing Works....");
    program.setProgressSink(progress);
    const QString failedStep = program.OpenDataFolder(show);
    program.setProgressSink(nullptr);
    if (!failedStep.isEmpty()) {
        result.failed = QStringLiteral("TZezozida.%1 failed").arg(failedStep);
        return result;
    }
    if (connected)
        connected();
    step();

    message("Loading Propertys....");
    LoadPropertyTables(*program.RWCon(), step);
    delete KTClipBord;
    KTClipBord = new TKTClipBord;
    program.LoadCalcBaseSeting();
    step();

    static const char* const statuses[] = {"Loading RyFiles....", "Loading KoFiles....", "Loading DiFiles....",
                                           "Loading PFiles...."};
    int loaded = 0;
    message(statuses[0]);
    try {
        Libraries::LoadAll([&] {
            step();
            if (++loaded < 4)
                message(statuses[loaded]);
        });
    } catch (const std::exception& e) {
        result.failed = textOf(e);
    }
    return result;
}

void ReleaseProgram(TZezozida& program)
{
    Libraries::FreeAll();
    delete KTClipBord;
    KTClipBord = nullptr;
    FreePropertyTables();
    program.CloseDummy();
    program.CloseConnection();
}

bool FinishProgram(TZezozida& program, ProgressSink* progress)
{
    ReleaseProgram(program);
    const bool compacted = program.CompactDB(progress);
    // The stamp is the exit's own step: what the compaction could not
    // record is simply checked at the next start.
    return program.WriteCleanExitStamp() == 0 && compacted;
}

} // namespace zz
