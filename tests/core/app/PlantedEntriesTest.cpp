// Entries of another kind planted where the program's own files belong in
// the data folder (the restore's check folder, a journal, a super-journal):
// the start, the backup window's opening, a restore and a backup never follow,
// open or walk them. Every file outside the data folder (the targets of the
// links, the user's files beside the folder) stays byte for byte; each run
// ends (a FIFO does not hold it); the entry is named in the log and in the
// text the user is shown. Each run is a forked child, so that a hang or a
// removal gone wrong ends there.

#include "core/app/TZezozida.h"
#include "core/backup/TBackupFile.h"
#include "core/messages/KTErr.h"
#include "platform/Version.h"

#include "ProgramStartup.h"
#include "StopAtStep.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <vector>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using zztest::ProgramStartup;

enum class Plant {
    LinkToOutsideFolder,
    LinkToParent,
    LinkToOutsideFile,
    PlainFile,
    Folder,
    Fifo,
    LinkToOutsideJournal, // a journal-like file whose record names a super-journal elsewhere
};

// A rollback journal whose tail names a super-journal (by default one in
// another folder: what a relocation rewrites when it takes the file for a
// journal).
QByteArray journalLike(const QByteArray& name = "/elsewhere/Kaltri.mdb-mjA1B2C39D4")
{
    QByteArray b(512, 'j');
    const auto big32 = [](quint32 v) {
        QByteArray o(4, '\0');
        for (int i = 0; i < 4; ++i)
            o[i] = char(v >> (24 - 8 * i));
        return o;
    };
    quint32 sum = 0;
    for (const char c : name)
        sum += quint32(static_cast<signed char>(c));
    const unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    b += big32(7) + name + big32(quint32(name.size())) + big32(sum) + QByteArray(reinterpret_cast<const char*>(magic), 8);
    return b;
}

// Every entry under root but the data folder: path, kind, size and digest
// (a link: its target).
std::map<QString, QString> outside(const QString& root, const QString& dataFolder)
{
    std::map<QString, QString> m;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p == dataFolder || p.startsWith(dataFolder + QLatin1Char('/')))
            continue;
        const QFileInfo fi(p);
        QString what;
        if (fi.isSymLink())
            what = QStringLiteral("link ") + fi.symLinkTarget();
        else if (fi.isDir())
            what = QStringLiteral("folder");
        else
            what = QStringLiteral("%1 bytes %2").arg(fi.size()).arg(QString::fromLatin1(
                       QCryptographicHash::hash(zztest::readFile(p), QCryptographicHash::Md5).toHex()));
        m[QDir(root).relativeFilePath(p)] = what;
    }
    return m;
}

struct Case {
    const char* entry;
    Plant plant;
    const char* kind;   // as the notice names it
    const char* logged; // as the log's English line names it
};

class PlantedEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!dd.ok())
            GTEST_SKIP() << "shipped databases not generated";
        root = QFileInfo(dd.path()).absolutePath();
        // The user's own files: beside the data folder and elsewhere.
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/outside/folder/inner")));
        ASSERT_TRUE(zztest::writeFile(root + QStringLiteral("/notes.txt"), "the user's notes"));
        ASSERT_TRUE(zztest::writeFile(root + QStringLiteral("/KTC.mdb"), "a file beside the folder"));
        ASSERT_TRUE(zztest::writeFile(root + QStringLiteral("/outside/folder/a.mdb"), "kept a"));
        ASSERT_TRUE(zztest::writeFile(root + QStringLiteral("/outside/folder/inner/b.txt"), "kept b"));
        ASSERT_TRUE(zztest::writeFile(root + QStringLiteral("/outside/file.bin"), "kept file"));
        ASSERT_TRUE(zztest::writeFile(root + QStringLiteral("/outside/journal.bin"), journalLike()));
        // A backup of the folder as shipped, to restore.
        ASSERT_TRUE(zztest::runInChild([&] {
            ProgramStartup p(dd);
            return p.ok() && p.z->CreateBackUp(backup());
        }) == zztest::ChildEnd::Finished);
        before = outside(root, dd.path());
    }

    QString backup() const { return messages.filePath(QStringLiteral("set.KTB")); }

    bool plant(const QString& name, Plant how) const
    {
        const QByteArray at = QFile::encodeName(dd.file(name));
        // The program's own plain file of that name (a work file, the log) makes way.
        if (zz::DataFolder::kindOf(dd.file(name)) == zz::DataFolder::Kind::File && ::unlink(at.constData()) != 0)
            return false;
        const auto link = [&](const QString& target) {
            return ::symlink(QFile::encodeName(target).constData(), at.constData()) == 0;
        };
        switch (how) {
        case Plant::LinkToOutsideFolder: return link(root + QStringLiteral("/outside/folder"));
        case Plant::LinkToParent: return link(QStringLiteral(".."));
        case Plant::LinkToOutsideFile: return link(root + QStringLiteral("/outside/file.bin"));
        case Plant::PlainFile: return zztest::writeFile(dd.file(name), "a plain file");
        case Plant::Folder: return QDir().mkpath(dd.file(name + QStringLiteral("/inner")))
                && zztest::writeFile(dd.file(name + QStringLiteral("/inner/x")), "inside");
        case Plant::Fifo: return ::mkfifo(at.constData(), 0600) == 0;
        case Plant::LinkToOutsideJournal: return link(root + QStringLiteral("/outside/journal.bin"));
        }
        return false;
    }

    // Runs what in a child that a hang ends (a FIFO waited on); the text the user is shown goes to shown.
    zztest::ChildEnd runPlanted(const std::function<bool(QString& shown)>& what) const
    {
        return zztest::runInChild([&] {
            ::alarm(120);
            QString shown;
            const bool ok = what(shown);
            zztest::writeFile(messages.filePath(QStringLiteral("shown.txt")), shown.toUtf8());
            return ok;
        });
    }

    QString shown() const { return QString::fromUtf8(zztest::readFile(messages.filePath(QStringLiteral("shown.txt")))); }

    zztest::DataDir dd;
    QTemporaryDir messages;
    QString root;
    std::map<QString, QString> before;
};

// One routine a test entry, so that the long table spreads over the cores.
class PlantedEntriesAt : public PlantedEntries, public ::testing::WithParamInterface<const char*> {};

} // namespace

TEST_P(PlantedEntriesAt, AreNeverFollowedOpenedOrWalkedAndAreNamed)
{
    const QStringList files = TZezozida::EditionFiles(QString::fromLatin1(zz::kEditionCode));
    ASSERT_GE(files.size(), 3);
    const QString super = QStringLiteral("Kaltri.mdb-mjA1B2C39D4");
    const QByteArray journalA = (files[0] + QStringLiteral("-journal")).toUtf8();
    const QByteArray journalB = (files[1] + QStringLiteral("-journal")).toUtf8();
    const QByteArray journalC = (files[2] + QStringLiteral("-journal")).toUtf8();
    const QByteArray superName = super.toUtf8();
    std::vector<Case> cases = {
        {"RestoreCheck", Plant::LinkToOutsideFolder, "シンボリックリンク", "a symbolic link"},
        {"RestoreCheck", Plant::LinkToParent, "シンボリックリンク", "a symbolic link"},
        {"RestoreCheck", Plant::LinkToOutsideFile, "シンボリックリンク", "a symbolic link"},
        {"RestoreCheck", Plant::PlainFile, "ファイル", "a file"},
        {journalA.constData(), Plant::LinkToOutsideJournal, "シンボリックリンク", "a symbolic link"},
        {journalB.constData(), Plant::Folder, "フォルダ", "a folder"},
        {journalC.constData(), Plant::Fifo, "名前付きパイプ", "a FIFO"},
        {superName.constData(), Plant::LinkToOutsideFile, "シンボリックリンク", "a symbolic link"},
        {superName.constData(), Plant::Folder, "フォルダ", "a folder"},
        {superName.constData(), Plant::Fifo, "名前付きパイプ", "a FIFO"},
    };
    // Every other name of the program's list, as each kind where a file belongs.
    for (const char* name : {"Kaltri.mdb", "KTWorks.mdb", "KTErrLog.txt", "KTClean.stamp", "KTClean.stamp.tmp",
                             "Restore.jnl", "KTProbe.tmp", "Backup.scratch", "KTC.mdb-journal.relocate",
                             "KTC.mdb-wal", "KTC.mdb-shm", "KTImport.mdb"}) {
        cases.push_back({name, Plant::Folder, "フォルダ", "a folder"});
        cases.push_back({name, Plant::LinkToOutsideFile, "シンボリックリンク", "a symbolic link"});
        cases.push_back({name, Plant::Fifo, "名前付きパイプ", "a FIFO"});
    }
    // Each routine, on a started program (the start's own check first).
    const struct {
        const char* routine;
        std::function<bool(ProgramStartup&, QString& shown)> run;
    } routines[] = {
        {"start", [](ProgramStartup& p, QString& shown) {
             shown = p.result.notice;
             return p.ok();
         }},
        {"backup window", [](ProgramStartup& p, QString& shown) {
             shown = p.z->BackupFile().RemoveLeftovers();
             return true;
         }},
        {"restore", [this](ProgramStartup& p, QString& shown) {
             p.z->CloseDummy();
             p.z->CloseConnection();
             TBackupFile file = p.z->BackupFile();
             const zz::BackupResult read = file.ReadBackUp(backup());
             const zz::BackupResult checked = read ? file.CheckRestoredSet() : read;
             shown = read.notice + checked.notice;
             return checked && file.ReplaceDataFiles();
         }},
        {"backup", [this](ProgramStartup& p, QString& shown) {
             const zz::BackupResult made = p.z->CreateBackUp(messages.filePath(QStringLiteral("again.KTB")));
             shown = made.notice;
             return bool(made);
         }},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.entry);
        for (const auto& r : routines) {
            if (std::string(r.routine) != GetParam())
                continue;
            SCOPED_TRACE(testing::Message() << name.toStdString() << " (" << int(c.plant) << ") at the "
                                            << r.routine);
            const bool atStart = std::string(r.routine) == "start";
            ASSERT_TRUE(zztest::writeFile(dd.file(QStringLiteral("KTErrLog.txt")), {}));
            if (atStart) {
                ASSERT_TRUE(plant(name, c.plant));
            }
            const zztest::ChildEnd end = runPlanted([&](QString& shown) {
                ProgramStartup p(dd);
                if (!atStart) {
                    if (!p.ok() || !plant(name, c.plant))
                        return false;
                }
                return r.run(p, shown);
            });
            EXPECT_EQ(end, zztest::ChildEnd::Finished) << dd.log().toStdString();
            EXPECT_EQ(outside(root, dd.path()), before);
            // The log itself moved aside keeps no line: the user is told.
            if (name != KTErr::LogFileName()) {
                EXPECT_TRUE(dd.log().contains("MovedAside[" + name.toUtf8() + "] ERR! " + c.logged + ","))
                    << dd.log().toStdString();
            }
            EXPECT_TRUE(shown().contains(name + QStringLiteral(" (") + QString::fromUtf8(c.kind) + QStringLiteral(")")))
                << shown().toStdString();
            // Moved aside, unopened, inside the folder; gone for the next round.
            const QString aside = dd.file(name + zz::DataFolder::asideSuffix());
            EXPECT_NE(zz::DataFolder::kindOf(aside), zz::DataFolder::Kind::Missing);
            // A work file is made anew by the start that moved its stray aside.
            const bool remade = atStart && TZezozida::WorkFiles().contains(name);
            EXPECT_EQ(zz::DataFolder::kindOf(dd.file(name)),
                      remade ? zz::DataFolder::Kind::File : zz::DataFolder::Kind::Missing);
            if (zz::DataFolder::kindOf(aside) == zz::DataFolder::Kind::Folder)
                QDir(aside).removeRecursively(); // a real folder here: planted above
            else
                ::unlink(QFile::encodeName(aside).constData());
            if (HasFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachRoutine, PlantedEntriesAt,
                         ::testing::Values("start", "backup window", "restore", "backup"),
                         [](const ::testing::TestParamInfo<const char*>& routine) {
                             std::string name;
                             bool upper = true;
                             for (const char* c = routine.param; *c; ++c) {
                                 if (*c == ' ') {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
                                 upper = false;
                             }
                             return name;
                         });

// A record the program reads (a journal's name of its super-journal, a
// stopped backup's record of its scratch file) that names a data file, a
// file outside the folder or a name of another shape is never acted on:
// the data files and everything outside stay byte for byte, and the record
// is named (the journal stops the start unopened; the scratch record goes
// with a log line).
TEST_F(PlantedEntries, RecordsNamingWhatIsNotTheProgramsAreNeverActedOn)
{
    const QStringList files = TZezozida::EditionFiles(QString::fromLatin1(zz::kEditionCode));
    const auto dataFiles = [&] {
        std::map<QString, QByteArray> m;
        for (const QString& f : files)
            m[f] = QCryptographicHash::hash(zztest::readFile(dd.file(f)), QCryptographicHash::Md5);
        return m;
    };
    ASSERT_TRUE(zztest::writeFile(root + QStringLiteral("/outside/Clinic.KTB.abc123"), "another program's file"));
    before = outside(root, dd.path());
    const QString named[] = {
        dd.file(QStringLiteral("KTC.mdb")),                 // a data file, in the folder
        QStringLiteral("/nonexistent/elsewhere/KTC.mdb"),   // a data file's name elsewhere
        dd.file(QStringLiteral("KTErrLog.txt")),            // the log
        root + QStringLiteral("/outside/Clinic.KTB.abc123"), // a scratch file's shape, outside
        root + QStringLiteral("/outside/file.bin"),          // another shape, outside
    };
    const QString journal = files[1] + QStringLiteral("-journal");
    for (const QString& target : named) {
        SCOPED_TRACE(target.toStdString());
        const auto data = dataFiles();
        // The scratch record, at the start and at the backup window's opening.
        for (const bool atStart : {true, false}) {
            ASSERT_TRUE(zztest::runInChild([&] {
                            if (atStart && !zztest::writeFile(dd.file(QStringLiteral("Backup.scratch")), target.toUtf8()))
                                return false;
                            ProgramStartup p(dd);
                            if (!p.ok())
                                return false;
                            if (!atStart) {
                                if (!zztest::writeFile(dd.file(QStringLiteral("Backup.scratch")), target.toUtf8()))
                                    return false;
                                p.z->BackupFile().RemoveLeftovers();
                            }
                            return true;
                        })
                        == zztest::ChildEnd::Finished)
                << dd.log().toStdString();
            EXPECT_EQ(outside(root, dd.path()), before);
            EXPECT_EQ(dataFiles(), data);
            EXPECT_FALSE(QFileInfo::exists(dd.file(QStringLiteral("Backup.scratch"))));
            EXPECT_TRUE(dd.log().contains("is no backup scratch file of this program")) << dd.log().toStdString();
        }
        // A journal whose record names it: the start stops, naming the journal.
        const QByteArray j = journalLike(QFile::encodeName(target));
        ASSERT_TRUE(zztest::writeFile(dd.file(journal), j));
        const auto withJournal = dataFiles();
        ASSERT_TRUE(zztest::runInChild([&] {
                        ProgramStartup p(dd);
                        return p.fault.kind == zz::DataFolderFault::Damaged && p.fault.file == journal
                            && p.fault.detail.contains(target);
                    })
                    == zztest::ChildEnd::Finished)
            << dd.log().toStdString();
        EXPECT_EQ(outside(root, dd.path()), before);
        EXPECT_EQ(dataFiles(), withJournal);
        EXPECT_EQ(zztest::readFile(dd.file(journal)), j);
        EXPECT_TRUE(dd.log().contains("CheckDataFolder-Journal[" + journal.toUtf8() + "]")) << dd.log().toStdString();
        ASSERT_TRUE(QFile::remove(dd.file(journal)));
        if (HasFailure())
            return;
    }
}
