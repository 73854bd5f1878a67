#include "core/app/TZezozida.h"

#include "core/messages/FileFaults.h"
#include "core/app/CleanExitStamp.h"
#include "core/backup/TBackupFile.h"
#include "core/messages/KTErr.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using zz::db::Connection;
using zz::db::ConnectionFactory;
using zz::db::DbError;
using zz::db::TableDataset;

TZezozida* Zezozida = nullptr;

namespace {

void pumpMessages()
{
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        QCoreApplication::processEvents();
}

QString withSeparator(QString dir)
{
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// The whole content of a file; false when it cannot be read.
bool readAll(const QString& path, QByteArray& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.readAll();
    return f.error() == QFileDevice::NoError;
}

// Copies src over dst through a scratch file so that a failed copy never
// leaves a half-written dst; a stale rollback journal of dst goes too, since
// SQLite would otherwise replay it into the fresh copy. A dst that already
// holds the pristine bytes (and has no journal) is left as it is. The copy is
// not synced to disk: it is a scratch file every start restores anyway.
bool replaceWithCopy(const QString& src, const QString& dst)
{
    if (!QFileInfo::exists(src))
        return false;
    QByteArray bytes;
    if (!readAll(src, bytes))
        return false;
    const QString journal = dst + QStringLiteral("-journal");
    const auto writable = [&] {
        // The copy must be writable even when the pristine file is not.
        QFile::setPermissions(dst, QFile::permissions(dst) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    };
    // Only a plain file is kept (a link's target is never written).
    if (!QFileInfo::exists(journal) && zz::DataFolder::kindOf(dst) == zz::DataFolder::Kind::File
        && QFileInfo(dst).size() == bytes.size()) {
        QByteArray live;
        if (readAll(dst, live) && live == bytes) {
            writable();
            return true;
        }
    }
    const QString tmp = dst + QStringLiteral(".copy");
    QFile::remove(tmp);
    {
        QFile out(tmp);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
            out.close();
            QFile::remove(tmp);
            return false;
        }
        out.close();
        if (out.error() != QFileDevice::NoError) {
            QFile::remove(tmp);
            return false;
        }
    }
    QFile::remove(journal);
    if (zz::DataFolder::kindOf(dst) != zz::DataFolder::Kind::Missing && !QFile::remove(dst)) {
        QFile::remove(tmp);
        return false;
    }
    if (!QFile::rename(tmp, dst)) {
        QFile::remove(tmp);
        return false;
    }
    writable();
    return true;
}

} // namespace

TZezozida::TZezozida(const QString& selfPath)
    : m_selfPath(selfPath)
    , ExePath(zz::InstallSettings::exePath())
    , DBDir(zz::InstallSettings::dataDir())
    , DBPwd(zz::InstallSettings::dbPassword())
{
    init();
}

TZezozida::TZezozida(const QString& selfPath, const QString& dbDir, const QString& exePath,
                     const QString& dbPassword)
    : m_selfPath(selfPath)
    , ExePath(exePath)
    , DBDir(dbDir)
    , DBPwd(dbPassword)
{
    init();
}

TZezozida::~TZezozida()
{
    // The hold is this object's: the next one starts on whatever files it finds.
    if (m_heldWrites)
        zz::db::holdDataWrites(false);
    DummySet.clear();
    DummyCon.clear();
    m_linkCon.reset();
    m_con.reset();
    if (Zezozida == this)
        Zezozida = nullptr;
}

void TZezozida::init()
{
    // Damage met by any connection of the program reaches the running program.
    zz::db::setDamageListener([](const DbError& e) {
        if (Zezozida)
            Zezozida->DamageMet(e);
    });
    // The first save refused after the damage names the file as well.
    zz::setDamagedFileFinder([] { return Zezozida ? Zezozida->DamagedFile() : QString(); });
    DBDir = withSeparator(DBDir);
    DBPath = DBDir + QStringLiteral("Kaltri.mdb");
    lMaj = zz::kVersionMajor;
    lMin = zz::kVersionMinor;
    lRev = zz::kVersionRelease;
    lBui = zz::kVersionBuild;
    lVerString = zz::versionString();
    lPgCode = QString::fromLatin1(zz::kEditionCode);
    // SQLite needs no connection string: every connection is opened by the
    // factory on the main database.
    DefConStr = DBPath;
    m_dbFiles = EditionFiles(lPgCode);
    zz::db::setScratchFileNames(WorkFiles());
    // Before anything opens a file here: an entry of the wrong kind where
    // a journal or the restore's files belong is moved aside unopened, then
    // a restore stopped half way is completed or undone.
    zz::DataFolder folder(DBDir, FolderNames(m_dbFiles));
    folder.setAsideStrays();
    m_settled = folder.settleRestore();
    // Then what a stopped restore or backup left behind goes (kept while the
    // restore's journal is still there).
    folder.removeLeftovers();
    BackupFile().RemoveRecordedScratch();
    m_movedAside = folder.movedAside();
    // The journals a moved folder's stopped transaction left name this
    // folder before SQLite opens any file; one that cannot is not opened.
    const zz::DataFolder::Names& names = folder.names();
    // The import's database joins the data files' transaction: its journal
    // is named in their super-journal.
    m_journals = zz::db::settleJournals(DBDir, names.dataFiles + names.workFiles + names.neededFiles
                                                   + QStringList{zz::DataFolder::importFileName()});
    if (m_journals)
        GetMaxPecNo();
}

QStringList TZezozida::EditionFiles(const QString& editionCode)
{
    if (editionCode == QLatin1String("KTA"))
        return {"KTC.mdb", "KTR.mdb", "KTK.mdb", "ZMSTF.mdb", "KTP.mdb", "KTIntakeBase.mdb"};
    if (editionCode == QLatin1String("KTB"))
        return {"KTC.mdb", "KTR.mdb", "KTK.mdb", "ZMSTF.mdb"};
    if (editionCode == QLatin1String("KTC"))
        return {"KTC.mdb", "KTR.mdb", "KTK.mdb", "ZMSTF.mdb", "KTConf.mdb", "KTO.mdb",
                "KTPC.mdb", "KTPG.mdb", "ZMSTFM.mdb", "KTOM.mdb", "KTIntakeBase.mdb", "KTKS.mdb"};
    if (editionCode == QLatin1String("KTD"))
        return {"KTC.mdb", "KTR.mdb", "KTK.mdb", "ZMSTF.mdb", "KTP_FL.mdb", "KTIntakeBase_FL.mdb"};
    return {};
}

void TZezozida::log(const QString& line)
{
    KTErr_Write(line);
}

bool TZezozida::GetMaxPecNo()
{
    if (!QFileInfo::exists(dbFile(QString::fromLatin1(zz::FoodSerialCounter::kFoodFile))))
        return false; // no food master yet (a fresh data directory)
    return m_serials.GetMaxPecNoFromFile(DBDir);
}

std::optional<qint32> TZezozida::NewPecNo()
{
    if (!m_con)
        return std::nullopt;
    return m_serials.NewPecNo(*m_con);
}

zz::DataFolderFault TZezozida::CheckDataFolder(zz::ProgressSink* progress)
{
    zz::DataFolderFault fault;
    const auto systemFault = [&](const QString& path, int error,
                                 zz::DataFolderFault::Kind kind = zz::DataFolderFault::NotWritable) {
        fault.kind = kind;
        fault.cause = zz::causeText(error);
        fault.detail = QDir::toNativeSeparators(path) + QStringLiteral(": ") + qt_error_string(error);
    };
    // Reported once: the log was not open when the folder was settled.
    const zz::DataFolder::Settled settled = std::exchange(m_settled, zz::DataFolder::Settled());
    if (!settled.reason.isEmpty())
        log(settled.reason);
    // Entries moved aside since the last check (this object's making
    // included), each named.
    zz::DataFolder folder(DBDir, FolderNames(m_dbFiles));
    m_movedAside += folder.setAsideStrays();
    for (; m_movedAsideLogged < m_movedAside.size(); ++m_movedAsideLogged)
        log(zz::movedAsideLogLine(QStringLiteral("TZezozida.CheckDataFolder"), m_movedAside.at(m_movedAsideLogged)));
    if (!settled) {
        const int error = settled.error ? settled.error : EIO;
        systemFault(DBDir + zz::DataFolder::restoreJournalName(), error,
                    zz::causeText(error).isEmpty() ? zz::DataFolderFault::Unsettled
                                                   : zz::DataFolderFault::NotWritable);
        return fault;
    }
    // A journal that could not be made to name this folder, or whose record
    // names what is not the program's: nothing was opened.
    if (const zz::db::JournalsSettled journals = std::exchange(m_journals, zz::db::JournalsSettled()); !journals) {
        const QString name = QFileInfo(journals.path).fileName();
        log(QStringLiteral("TZezozida.CheckDataFolder-Journal[%1] ERR! %2").arg(name, journals.what));
        if (journals.error != 0) {
            systemFault(journals.path, journals.error);
        } else {
            fault.kind = zz::DataFolderFault::Damaged;
            fault.file = name;
            fault.detail = QDir::toNativeSeparators(journals.path) + QStringLiteral(": ") + journals.what;
        }
        return fault;
    }
    // A write that reaches the disk: a full disk, a read-only folder and a
    // refused permission show here, not as a failed preparation later.
    {
        const int error = folder.probeWrite();
        if (error != 0) {
            systemFault(DBDir, error);
            log(QStringLiteral("TZezozida.CheckDataFolder-Write[%1] ERR! %2").arg(DBDir, qt_error_string(error)));
            return fault;
        }
    }
    // A compaction stopped at exit leaves its scratch copy (and, from the
    // older scheme, the original moved aside): the folder is made whole first.
    settleCompaction();
    // A file as the last clean exit left it was checked then; any other is
    // checked now (a stop mid-write, a file put there from outside).
    const zz::CleanExitStamp lastExit = zz::CleanExitStamp::read(DBDir);
    m_stampFound = !lastExit.isEmpty();
    m_verified = zz::CleanExitStamp();
    // The data files found as the last clean exit compacted them: what is
    // left of this once the checks are chosen.
    m_asCompacted = lastExit;
    const auto damaged = [&](const QString& f, const QString& what, const QString& logKind) {
        fault.kind = zz::DataFolderFault::Damaged;
        fault.file = f;
        fault.detail = QDir::toNativeSeparators(dbFile(f)) + QStringLiteral(": ") + what.left(200);
        log(QStringLiteral("TZezozida.CheckDataFolder-%1[%2] ERR!").arg(logKind, f)
            + (logKind == QLatin1String("Missing") ? QString() : QStringLiteral(" ") + what.left(200)));
    };
    // SQLite takes an empty file for an empty database (and a write would
    // make it one): it is named before anything opens it.
    const auto missingOrEmpty = [&](const QString& f) {
        const QFileInfo fi(dbFile(f));
        const zz::DataFolder::Kind kind = zz::DataFolder::kindOf(dbFile(f));
        if (kind == zz::DataFolder::Kind::Missing)
            damaged(f, qt_error_string(ENOENT), QStringLiteral("Missing"));
        // A link is never followed: what it points at is named, and nothing
        // is restored over it.
        else if (kind == zz::DataFolder::Kind::Link)
            damaged(f, QStringLiteral("a symbolic link to ") + QDir::toNativeSeparators(fi.symLinkTarget())
                           + QStringLiteral(", not opened"),
                    QStringLiteral("Link"));
        // A FIFO, a device or a folder in its place is never opened.
        else if (kind != zz::DataFolder::Kind::File)
            damaged(f, zz::DataFolder::kindWords(kind).log + QStringLiteral(", not a data file; not opened"),
                    QStringLiteral("Check"));
        else if (fi.size() == 0)
            damaged(f, zz::db::emptyFileText(), QStringLiteral("Check"));
        return bool(fault);
    };
    // What a crash can have touched: a file whose journal SQLite settled, or
    // one that is not as the last clean exit left it.
    QStringList toCheck;
    bool journalLeft = false, recovered = false;
    for (const QString& f : std::as_const(m_dbFiles)) {
        const QString path = dbFile(f);
        if (missingOrEmpty(f))
            return fault;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            systemFault(path, error);
            log(QStringLiteral("TZezozida.CheckDataFolder-Write[%1] ERR! %2").arg(f, qt_error_string(error)));
            return fault;
        }
        ::close(fd);
        // SQLite settles a journal of a stopped write first: the data is whole
        // then, old or new, and only what is left is judged.
        bool stoppedWrite = false;
        try {
            stoppedWrite = ConnectionFactory::recover(path);
        } catch (const std::exception& ex) {
            damaged(f, QString::fromUtf8(ex.what()), QStringLiteral("Check"));
            return fault;
        }
        recovered = recovered || stoppedWrite;
        journalLeft = journalLeft || QFileInfo::exists(path + QStringLiteral("-journal"));
        // A journal moved aside may have held a stopped write: checked.
        if (stoppedWrite || !m_movedAside.isEmpty() || !lastExit.unchanged(DBDir, f)) {
            toCheck << f;
            m_asCompacted.forget(f);
        }
    }
    // The files the preparation starts from: the table catalogue and the
    // pristine work copies. The program never writes them.
    for (const QString& f : NeededFiles()) {
        if (missingOrEmpty(f))
            return fault;
        if (!lastExit.unchanged(DBDir, f))
            toCheck << f;
    }
    // Each check is shown as it runs, and the splash stays live through a
    // long one.
    if (progress && !toCheck.isEmpty())
        progress->addMaximum(int(toCheck.size()));
    for (qsizetype i = 0; i < toCheck.size(); ++i) {
        const QString& f = toCheck.at(i);
        if (progress)
            progress->status(QStringLiteral("Checking Data.... %1 (%2/%3)").arg(f).arg(i + 1).arg(toCheck.size()));
        const QString check = TBackupFile::CheckDatabase(dbFile(f), true, [progress] {
            if (progress)
                progress->pulse();
        });
        if (check != QLatin1String("ok")) {
            damaged(f, check, QStringLiteral("Check"));
            return fault;
        }
        if (progress)
            progress->step();
    }
    for (const QString& f : NeededFiles())
        m_verified.record(DBDir, f);
    // The super-journal of a transaction over several files, once no file's
    // journal names it any more (SQLite leaves it when a work file's journal
    // was still there).
    if (!journalLeft)
        for (const QString& mj : QDir(DBDir).entryList({QStringLiteral("Kaltri.mdb-mj*")}, QDir::Files | QDir::System))
            if (zz::db::isSuperJournalName(mj, QStringLiteral("Kaltri.mdb")))
                folder.removeOwnFile(mj);
    // The food master was read when this object was made, before its
    // journal was settled.
    if (recovered)
        GetMaxPecNo();
    return fault;
}

zz::DataFolder::Names TZezozida::FolderNames(const QStringList& dataFiles)
{
    zz::DataFolder::Names names;
    names.dataFiles = dataFiles;
    names.neededFiles = NeededFiles();
    names.workFiles = WorkFiles();
    names.keptFiles = {zz::CleanExitStamp::FileName(), zz::CleanExitStamp::FileName() + QStringLiteral(".tmp"),
                       KTErr::LogFileName(), zz::DataFolder::importFileName()};
    return names;
}

QString TZezozida::MovedAsideNotice() const
{
    return zz::movedAsideText(m_movedAside);
}

TBackupFile TZezozida::BackupFile() const
{
    TBackupFile file(DBDir, lPgCode, lMaj, lMin, lRev, m_dbFiles);
    file.setProgram(m_selfPath, ExePath, DBPwd);
    file.setStartupCheck(StartupCheck());
    return file;
}

namespace {

// The start-up's own check of a restored set, handed to the backup's code.
class StartupCheck final : public zz::backup::RestoredSetCheck {
public:
    zz::DataFolder::Names folderNames(const QStringList& dataFiles) const override
    {
        return TZezozida::FolderNames(dataFiles);
    }
    QString check(const QString& folder, const QString& self, const QString& exe,
                  const QString& password) const override
    {
        TZezozida staged(self, folder, exe, password);
        QString wrong;
        const zz::DataFolderFault fault = staged.CheckDataFolder();
        if (fault)
            wrong = QStringLiteral("The restored set fails the start-up check: ") + fault.file + QLatin1Char(' ')
                + fault.detail;
        else if (!staged.OpenDataFolder(false).isEmpty())
            wrong = QStringLiteral("The restored set cannot be linked.");
        if (wrong.isEmpty()) {
            try {
                zz::db::Connection& con = *staged.RWCon();
                con.checkSavedQueries();
                const zz::db::RowSet q =
                    con.query(QStringLiteral("SELECT Name FROM main.zz_SavedQueries ORDER BY Ord, rowid"));
                for (int i = 0; i < q.count(); ++i)
                    con.scalar(QStringLiteral("SELECT count(*) FROM %1")
                                   .arg(zz::db::quoteIdent(q.toText(i, QStringLiteral("Name")))));
                for (const zz::db::LinkInfo& l : con.links())
                    con.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(zz::db::quoteIdent(l.linkName)));
            } catch (const std::exception& ex) {
                wrong = QStringLiteral("The restored set cannot be read: ") + QString::fromUtf8(ex.what());
            }
        }
        staged.CloseDummy();
        staged.CloseConnection();
        return wrong;
    }
};

} // namespace

const zz::backup::RestoredSetCheck& TZezozida::StartupCheck()
{
    static const ::StartupCheck check;
    return check;
}

QStringList TZezozida::NeededFiles()
{
    return {QStringLiteral("KTTables.mdb"), QStringLiteral("Kaltri2.mdb"), QStringLiteral("KTWorks2.mdb")};
}

void TZezozida::settleCompaction()
{
    // A restore not yet settled needs its copies (the older compaction's
    // copy had the same name): they stay.
    const bool restoring = QFileInfo::exists(DBDir + zz::DataFolder::restoreJournalName());
    for (const QString& f : std::as_const(m_dbFiles)) {
        const QString src = dbFile(f);
        const QString copy = dbFile(zz::DataFolder::restoredCopyName(f));
        const QString aside = src + QLatin1Char('3');
        // The older scheme (F to F + "3", then its copy F + "2" to F) stopped
        // between its two renames: the original is aside, whole.
        if (!QFileInfo::exists(src) && QFileInfo::exists(aside) && QFile::rename(aside, src))
            zz::syncFolder(DBDir);
        if (QFileInfo::exists(src)) {
            QFile::remove(aside);
            if (!restoring)
                QFile::remove(copy);
        }
        QFile::remove(compactCopy(f));
        QFile::remove(compactCopy(f) + QStringLiteral("-journal"));
    }
}

namespace {

// The work databases, each made anew from its pristine copy at every start.
const struct {
    const char* pristine;
    const char* live;
} kWorkFiles[] = {
    {"Kaltri2.mdb", "Kaltri.mdb"},
    {"KTWorks2.mdb", "KTWorks.mdb"},
};

} // namespace

QStringList TZezozida::WorkFiles()
{
    QStringList out;
    for (const auto& p : kWorkFiles)
        out << QString::fromLatin1(p.live);
    return out;
}

bool TZezozida::ClearWorks()
{
    for (const auto& p : kWorkFiles) {
        if (!replaceWithCopy(dbFile(QString::fromLatin1(p.pristine)), dbFile(QString::fromLatin1(p.live)))) {
            log(QStringLiteral("TZezozida.ClearWorks-Copy[%1] ERR!").arg(QString::fromLatin1(p.live)));
            return false;
        }
    }
    return true;
}

bool TZezozida::LinkTable(const QString& dataSource, const QString& linkName,
                          const QString& remoteTable, bool usePassword)
{
    Connection* con = m_linkCon ? m_linkCon.get() : m_con.get();
    if (!con)
        return false;
    try {
        if (con->tableExists(linkName))
            return true;
        if (!QFileInfo::exists(dataSource))
            throw DbError(QStringLiteral("missing data file"));
        zz::db::LinkInfo link;
        link.linkName = linkName;
        link.dataFile = dataSource;
        link.remoteTable = remoteTable;
        link.password = usePassword;
        con->createLink(link);
        // A damaged or foreign file shows here: the link must be readable.
        if (!con->tableExists(linkName))
            throw DbError(QStringLiteral("link not readable"));
        pumpMessages();
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TZezozida.LinkTable-ADOXTable[%1] ERR!").arg(linkName));
        return false;
    }
}

bool TZezozida::linkFromCatalogue(bool dummies, bool ShowProgress, const char* method)
{
    const QString who = QStringLiteral("TZezozida.") + QString::fromLatin1(method);
    std::unique_ptr<Connection> cat;
    try {
        const QString catPath = dbFile(QStringLiteral("KTTables.mdb"));
        if (!QFileInfo::exists(catPath) || !QFileInfo::exists(DBPath))
            throw DbError(QStringLiteral("missing database file"));
        cat = ConnectionFactory::openPlain(catPath, true);
        m_linkCon = ConnectionFactory::open(DBPath, false);
    } catch (const std::exception&) {
        log(who + QStringLiteral("-ADOConnection ERR!"));
        m_linkCon.reset();
        return false;
    }
    zz::db::RowSet rows;
    try {
        rows = dummies ? cat->query(QStringLiteral("SELECT Tables.DBName FROM Tables GROUP BY Tables.DBName;"))
                       : cat->query(QStringLiteral("SELECT TableName, LinkName, DBName FROM Tables ORDER BY rowid;"));
    } catch (const std::exception&) {
        log(who + QStringLiteral("-ADODataSet[Tables]Open ERR!"));
        m_linkCon.reset();
        return false;
    }
    cat.reset();
    // The links still missing, all in one transaction (one sync, not one per
    // link). The loop below then finds them and reports as before; when the
    // batch fails it is undone, and the loop links one by one with its log lines.
    {
        std::vector<zz::db::LinkInfo> batch;
        try {
            for (int i = 0; i < rows.count(); ++i) {
                const QString dbName = rows.toText(i, QStringLiteral("DBName"));
                zz::db::LinkInfo l;
                l.dataFile = dbFile(dbName);
                l.linkName = dummies ? QStringLiteral("Dummy") + dbName.left(dbName.size() - 4)
                                     : rows.toText(i, QStringLiteral("LinkName"));
                l.remoteTable = dummies ? QStringLiteral("Dummy") : rows.toText(i, QStringLiteral("TableName"));
                l.password = true;
                if (QFileInfo::exists(l.dataFile) && !m_linkCon->tableExists(l.linkName))
                    batch.push_back(l);
            }
            if (!batch.empty())
                m_linkCon->createLinks(batch);
        } catch (const std::exception&) {
        }
    }
    if (ShowProgress && m_progress)
        m_progress->addMaximum(rows.count());
    bool ok = true;
    for (int i = 0; i < rows.count(); ++i) {
        const QString dbName = rows.toText(i, QStringLiteral("DBName"));
        bool linked;
        if (dummies) {
            const QString stem = dbName.left(dbName.size() - 4);
            linked = LinkTable(dbFile(dbName), QStringLiteral("Dummy") + stem, QStringLiteral("Dummy"), true);
        } else {
            linked = LinkTable(dbFile(dbName), rows.toText(i, QStringLiteral("LinkName")),
                               rows.toText(i, QStringLiteral("TableName")), true);
        }
        if (!linked) {
            log(who + QStringLiteral("-ADODataSet[Tables]Reading ERR!"));
            ok = false;
            break;
        }
        pumpMessages();
        if (ShowProgress && m_progress)
            m_progress->step();
    }
    m_linkCon.reset();
    return ok;
}

bool TZezozida::LinkDummy(bool ShowProgress)
{
    return linkFromCatalogue(true, ShowProgress, "LinkDummy");
}

bool TZezozida::Linkedchk(bool ShowProgress)
{
    return linkFromCatalogue(false, ShowProgress, "Linkedchk");
}

bool TZezozida::OpenDummy()
{
    CloseDummy();
    zz::db::RowSet rows;
    try {
        const QString catPath = dbFile(QStringLiteral("KTTables.mdb"));
        if (!QFileInfo::exists(catPath))
            throw DbError(QStringLiteral("missing catalogue"));
        auto cat = ConnectionFactory::openPlain(catPath, true);
        rows = cat->query(QStringLiteral("SELECT Tables.DBName FROM Tables GROUP BY Tables.DBName;"));
    } catch (const std::exception&) {
        log(QStringLiteral("TZezozida.LinkDummy-ADODataSet[Tables]Open ERR!"));
        return false;
    }
    for (int i = 0; i < rows.count(); ++i) {
        const QString path = dbFile(rows.toText(i, QStringLiteral("DBName")));
        try {
            if (!QFileInfo::exists(path))
                throw DbError(QStringLiteral("missing data file"));
            auto con = ConnectionFactory::openPlain(path, false);
            pumpMessages();
            auto set = std::make_unique<TableDataset>(*con, QStringLiteral("Dummy"));
            DummyCon.push_back(std::move(con));
            DummySet.push_back(std::move(set));
            pumpMessages();
        } catch (const std::exception&) {
            log(QStringLiteral("TZezozida.LinkDummy-ADODataSet[Dummy]Open ERR!"));
            return false;
        }
    }
    return true;
}

void TZezozida::CloseDummy()
{
    // Datasets first: each refers to its connection.
    DummySet.clear();
    DummyCon.clear();
}

bool TZezozida::CreateConnection()
{
    m_con.reset();
    try {
        if (!QFileInfo::exists(DBPath))
            throw DbError(QStringLiteral("missing main database"));
        m_con = ConnectionFactory::open(DBPath, false);
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TZezozida.CreateConnection-ADOConnection ERR!"));
        m_con.reset();
        return false;
    }
}

void TZezozida::CloseConnection()
{
    m_con.reset();
}

void TZezozida::DamageMet(const DbError& error)
{
    // While working only: start-up and its checks name what they find themselves.
    if (!m_con || zz::db::holdDataWrites(true, DBDir))
        return;
    m_heldWrites = true;
    zz::heldWritesBegin();
    zz::CleanExitStamp::discard(DBDir);
    log(QStringLiteral("TZezozida.DamageMet ERR! ") + error.message());
    if (m_damageNotice)
        m_damageNotice();
}

QString TZezozida::DamagedFile() const
{
    // Found once while writes are held: every refused write names it.
    if (const QString known = zz::db::heldDataFile(); !known.isEmpty())
        return known;
    for (const QString& f : std::as_const(m_dbFiles)) {
        QString check;
        try {
            zz::db::ConnectionOptions o;
            o.path = dbFile(f);
            o.readOnly = true;
            o.applyLinksAndQueries = false;
            o.busyTimeoutMs = 2000;
            check = ConnectionFactory::open(o)->scalar(QStringLiteral("PRAGMA quick_check;")).toString();
        } catch (const std::exception& e) {
            check = QString::fromUtf8(e.what());
        }
        if (check != QLatin1String("ok")) {
            log(QStringLiteral("TZezozida.DamagedFile[%1] ERR! %2").arg(f, check.left(200)));
            zz::db::setHeldDataFile(f);
            return f;
        }
    }
    return {};
}

namespace {

// A compaction rewrites the whole file (and checks the copy): it pays when it
// returns at least a tenth of the file and at least 1 MiB. Below that the
// rewrite costs far more than the space is worth, and SQLite fills its free
// pages again with the next writes.
constexpr qint64 kPaysShareDivisor = 10;
constexpr qint64 kPaysFloorBytes = qint64(1) << 20;
// The bar's steps per file compacted: the copy fills 90 of them as it grows,
// the check of the copy and the replacement the rest.
constexpr int kStepsPerFile = 100;
constexpr int kCopySteps = 90;

struct FileSpace {
    qint64 fileBytes = 0;
    qint64 freeBytes = 0; // SQLite's free pages: what a compaction returns
    qint64 liveBytes() const { return fileBytes - freeBytes; }
    bool pays() const { return freeBytes >= kPaysFloorBytes && freeBytes * kPaysShareDivisor >= fileBytes; }
};

// SQLite's own account of the file (read only); throws when it cannot be read.
FileSpace spaceOf(const QString& path)
{
    const auto con = ConnectionFactory::openPlain(path, true);
    const qint64 pageSize = con->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    FileSpace space;
    space.fileBytes = con->scalar(QStringLiteral("PRAGMA page_count")).toLongLong() * pageSize;
    space.freeBytes = con->scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong() * pageSize;
    return space;
}

qint64 sizeOf(const QString& path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_size) : 0;
}

} // namespace

bool TZezozida::CompactDB(zz::ProgressSink* progress)
{
    // A file met damaged is written no more, and the next start checks every
    // file: no compaction, no stamp.
    if (DamageSeen()) {
        log(QStringLiteral("TZezozida.CompactDB-Skipped[damage met while working] ERR!"));
        return false;
    }
    // The window is live before the first file.
    if (progress)
        progress->pulse();
    settleCompaction();
    // A file still as the last clean exit left it (its size, time, inode and
    // SQLite's count of commits all the same, no journal beside it) was not
    // written since: it stays as it is, recorded as it is. One written since
    // is compacted when that pays, else left as its commits left them and
    // recorded so. Without the last clean exit's stamp every file is
    // compacted.
    QStringList toCompact;
    QHash<QString, qint64> liveBytes;
    for (const QString& f : std::as_const(m_dbFiles)) {
        // A link (or anything but a file) in a data file's place was never
        // opened: renaming a compacted copy over it would replace it.
        if (zz::DataFolder::kindOf(dbFile(f)) != zz::DataFolder::Kind::File)
            continue;
        const QString src = dbFile(f);
        if (m_asCompacted.unchanged(DBDir, f) && !QFileInfo::exists(src + QStringLiteral("-journal"))) {
            m_verified.record(DBDir, f);
            continue;
        }
        m_verified.forget(f);
        if (!QFileInfo::exists(src))
            continue;
        try {
            ConnectionFactory::recover(src);
            const FileSpace space = spaceOf(src);
            liveBytes.insert(f, space.liveBytes());
            if (m_stampFound && !space.pays()) {
                m_verified.record(DBDir, f);
                continue;
            }
        } catch (const std::exception&) {
            // Not readable: the compaction below fails on it and says so.
        }
        toCompact << f;
    }
    if (progress)
        progress->addMaximum(int(toCompact.size()) * kStepsPerFile);
    bool allOk = true;
    for (const QString& f : std::as_const(toCompact)) {
        // Each file is replaced in one step: its compacted copy is checked and
        // synced, then renamed over it, so a stop anywhere leaves it whole,
        // old or compacted.
        const QString src = dbFile(f);
        const QString copy = compactCopy(f);
        // The bar follows the copy as it grows towards the file's live pages.
        int shown = 0;
        const auto advance = [&](int to) {
            for (; shown < to; ++shown)
                progress->step();
        };
        const qint64 expected = std::max<qint64>(1, liveBytes.value(f, sizeOf(src)));
        std::function<void()> working;
        std::function<void()> pulse;
        if (progress) {
            working = [&] {
                advance(int(std::min<qint64>(kCopySteps, sizeOf(copy) * kCopySteps / expected)));
                progress->pulse();
            };
            pulse = [progress] { progress->pulse(); };
        }
        bool done = false;
        for (int attempt = 0; attempt < 3 && !done && QFileInfo::exists(src); ++attempt) {
            QFile::remove(copy);
            try {
                ConnectionFactory::recover(src);
                ConnectionFactory::openPlain(src, true)->compactInto(copy, working);
                if (progress)
                    advance(kCopySteps);
                if (TBackupFile::CheckDatabase(copy, true, pulse) != QLatin1String("ok"))
                    throw DbError(QStringLiteral("compacted copy failed its check"));
            } catch (const std::exception&) {
                QFile::remove(copy);
                continue;
            }
            // Synced, renamed over the file, the folder synced: once the copy
            // is gone it is the file, whatever the folder's sync said.
            zz::replaceDurably(copy, src, "compact-replace");
            if (QFileInfo::exists(copy)) {
                QFile::remove(copy);
                continue;
            }
            done = true;
        }
        QFile::remove(copy);
        if (done) {
            m_verified.record(DBDir, f);
        } else {
            log(QStringLiteral("TZezozida.CompactDB-[%1] ERR!").arg(f));
            allOk = false;
        }
        if (progress)
            advance(kStepsPerFile);
        pumpMessages();
    }
    return allOk;
}

QString TZezozida::OpenDataFolder(bool ShowProgress)
{
    if (!ClearWorks())
        return QStringLiteral("ClearWorks");
    if (m_progress)
        m_progress->step();
    if (!LinkDummy(ShowProgress))
        return QStringLiteral("LinkDummy");
    if (!Linkedchk(ShowProgress))
        return QStringLiteral("Linkedchk");
    if (!OpenDummy())
        return QStringLiteral("OpenDummy");
    if (!CreateConnection())
        return QStringLiteral("CreateConnection");
    return {};
}

int TZezozida::WriteCleanExitStamp()
{
    // What is recorded was checked: the next start need not check it. After
    // damage met while working the next start checks every file.
    if (m_verified.isEmpty() || DamageSeen())
        return 0;
    const int error = m_verified.write(DBDir);
    if (error != 0)
        log(QStringLiteral("TZezozida.WriteCleanExitStamp ERR! %1").arg(qt_error_string(error)));
    return error;
}

bool TZezozida::LoadCalcBaseSeting()
{
    lSyoumiBase = true;
    std::unique_ptr<Connection> con;
    try {
        if (!QFileInfo::exists(DBPath))
            throw DbError(QStringLiteral("missing main database"));
        con = ConnectionFactory::open(DBPath, true);
    } catch (const std::exception&) {
        log(QStringLiteral("TZezozida.LoadCalcBaseSeting-ADOConnection ERR!"));
        return false;
    }
    try {
        TableDataset set(*con, QStringLiteral("CalcBaseSeting"));
        if (set.recordCount() > 0) {
            set.first();
            lSyoumiBase = set.fieldBool(QStringLiteral("SyoumiBase"));
        }
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TZezozida.LoadCalcBaseSeting-ADODataSet[CalcBaseSeting]Open ERR!"));
        lSyoumiBase = true;
        return false;
    }
}

bool TZezozida::SetCalcBaseSeting(bool Value)
{
    if (Value == lSyoumiBase)
        return true;
    std::unique_ptr<Connection> con;
    try {
        if (!QFileInfo::exists(DBPath))
            throw DbError(QStringLiteral("missing main database"));
        con = ConnectionFactory::open(DBPath, false);
    } catch (const std::exception&) {
        log(QStringLiteral("TZezozida.SetCalcBaseSeting-ADOConnection ERR!"));
        return false;
    }
    try {
        TableDataset set(*con, QStringLiteral("CalcBaseSeting"));
        if (set.recordCount() > 0) {
            set.first();
            set.edit();
            set.setField(QStringLiteral("SyoumiBase"), Value ? 1 : 0);
            set.post();
        }
    } catch (const std::exception&) {
        log(QStringLiteral("TZezozida.SetCalcBaseSeting-ADODataSet[CalcBaseSeting]Open ERR!"));
        return false;
    }
    lSyoumiBase = Value;
    return true;
}

bool TZezozida::PrintDate() const
{
    return zz::UserSettings::printDate();
}

bool TZezozida::SetPrintDate(bool value)
{
    return zz::UserSettings::setPrintDate(value);
}

void TZezozida::WindowCreate(QWidget* form, const QString& caption)
{
    if (m_menuHost)
        m_menuHost->WndMenuAdd(form, caption);
}

void TZezozida::WindowClose(QWidget* form)
{
    if (m_menuHost)
        m_menuHost->WndMenuDel(form);
}

namespace {
TZezozida::WindowExistsCheck& windowExistsCheck()
{
    static TZezozida::WindowExistsCheck check;
    return check;
}
} // namespace

void TZezozida::setWindowExistsCheck(WindowExistsCheck check)
{
    windowExistsCheck() = std::move(check);
}

bool TZezozida::ChkWindowClosed(const QWidget* form)
{
    if (!form)
        return true;
    const auto& exists = windowExistsCheck();
    return exists ? !exists(form) : false;
}

zz::BackupResult TZezozida::CreateBackUp(const QString& targetPath)
{
    // A write in progress could leave the files between two states.
    if (RWCon() && RWCon()->inTransaction()) {
        const QString reason = QStringLiteral("The database is in use (open transaction).");
        log(QStringLiteral("CreateBackUp Exception : ") + reason);
        return zz::BackupResult::failure(reason);
    }
    return BackupFile().CreateBackUp(targetPath);
}
