#include "platform/DataFolder.h"

#include "platform/Files.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz {

namespace {

QByteArray enc(const QString& path)
{
    return QFile::encodeName(path);
}

DataFolder::Kind kindOfStat(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return DataFolder::Kind::File;
    if (S_ISDIR(st.st_mode))
        return DataFolder::Kind::Folder;
    if (S_ISLNK(st.st_mode))
        return DataFolder::Kind::Link;
    if (S_ISFIFO(st.st_mode))
        return DataFolder::Kind::Fifo;
    if (S_ISSOCK(st.st_mode))
        return DataFolder::Kind::Socket;
    return DataFolder::Kind::Device;
}

// The entry names of a folder, never following a link at its place; empty
// when it cannot be read.
QStringList namesIn(const QString& dir)
{
    QStringList out;
    const int fd = ::open(enc(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return out;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return out;
    }
    while (const dirent* e = ::readdir(d)) {
        const QString n = QFile::decodeName(e->d_name);
        if (n != QLatin1String(".") && n != QLatin1String(".."))
            out << n;
    }
    ::closedir(d);
    return out;
}

bool isSuperJournal(const QString& name)
{
    static const QRegularExpression tail(QStringLiteral("^.+-mj[0-9A-F]{6}9[0-9A-F]{2}$"));
    return tail.match(name).hasMatch();
}

bool isJournal(const QString& name)
{
    return name.endsWith(QLatin1String("-journal")) || isSuperJournal(name);
}

const QString kRelocate = DataFolder::relocateSuffix();

// Where the program or SQLite keeps a plain file of its own.
bool belongsToAFile(const QString& name)
{
    if (isJournal(name))
        return true;
    if (name.endsWith(kRelocate) && isJournal(name.chopped(kRelocate.size())))
        return true;
    return name == DataFolder::restoreJournalName() || name == DataFolder::restoreJournalName() + QStringLiteral(".tmp")
        || name == DataFolder::probeName() || name == DataFolder::backupScratchRecordName();
}

// "path: system error", the detail line under a failure text.
QString systemError(const QString& path, const QString& error)
{
    if (path.isEmpty())
        return error;
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + error;
}

bool renameEntry(const QString& from, const QString& to)
{
    return std::rename(enc(from).constData(), enc(to).constData()) == 0;
}

// One step of a replacement (or of its settling): the test seam may fail it
// or end the process before it.
bool replaceStep(const std::function<bool()>& run)
{
    if (fileFault("restore-replace") != 0)
        return false;
    return run();
}

bool stepRename(const QString& from, const QString& to)
{
    return replaceStep([&] { return renameEntry(from, to); });
}

// Removes a plain file or a link (the link itself); another kind stays.
bool stepRemove(const QString& path)
{
    const DataFolder::Kind k = DataFolder::kindOf(path);
    if (k == DataFolder::Kind::Missing)
        return true;
    if (k != DataFolder::Kind::File && k != DataFolder::Kind::Link) {
        errno = EISDIR;
        return false;
    }
    return replaceStep([&] { return ::unlink(enc(path).constData()) == 0; });
}

bool exists(const QString& path)
{
    return DataFolder::kindOf(path) != DataFolder::Kind::Missing;
}

bool isPlainFile(const QString& path)
{
    return DataFolder::kindOf(path) == DataFolder::Kind::File;
}

const QString kJournalHead = QStringLiteral("Zezozida restore 1");
const QString kJournalEnd = QStringLiteral("end");

// The files a restore journal names; false when it cannot be read or is not whole.
bool readRestoreJournal(const QString& path, QStringList& files)
{
    QByteArray bytes;
    if (!DataFolder::readPlain(path, bytes, 1 << 20))
        return false;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 2 || lines.first() != kJournalHead || lines.last() != kJournalEnd)
        return false;
    files = lines.mid(1, lines.size() - 2);
    for (const QString& f : std::as_const(files))
        if (f.isEmpty() || f.contains(QLatin1Char('/')) || f.startsWith(QLatin1Char('.')))
            return false;
    return true;
}

} // namespace

// A plain file opened for reading, never through a link and never waiting
// for a writer (a FIFO); -1 when it is none.
int DataFolder::openPlain(const QString& path)
{
    const int fd = ::open(enc(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// The whole of a plain file of at most limit bytes; false otherwise.
bool DataFolder::readPlain(const QString& path, QByteArray& out, qint64 limit)
{
    const int fd = openPlain(path);
    if (fd < 0)
        return false;
    out.clear();
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        out.append(buf, n);
        if (out.size() > limit) {
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return n == 0;
}

DataFolder::Kind DataFolder::kindOf(const QString& path)
{
    struct stat st;
    if (::lstat(enc(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Unreadable;
    return kindOfStat(st);
}

DataFolder::KindWords DataFolder::kindWords(Kind kind)
{
    switch (kind) {
    case Kind::Missing: return {QStringLiteral("存在しない項目"), QStringLiteral("missing")};
    case Kind::File: return {QStringLiteral("ファイル"), QStringLiteral("a file")};
    case Kind::Folder: return {QStringLiteral("フォルダ"), QStringLiteral("a folder")};
    case Kind::Link: return {QStringLiteral("シンボリックリンク"), QStringLiteral("a symbolic link")};
    case Kind::Fifo: return {QStringLiteral("名前付きパイプ"), QStringLiteral("a FIFO")};
    case Kind::Device: return {QStringLiteral("デバイス"), QStringLiteral("a device")};
    case Kind::Socket: return {QStringLiteral("ソケット"), QStringLiteral("a socket")};
    case Kind::Unreadable: return {QStringLiteral("読めない項目"), QStringLiteral("unreadable")};
    }
    return {};
}

const QStringList& DataFolder::sidecars()
{
    static const QStringList s{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return s;
}

DataFolder::DataFolder(const QString& dir, Names names)
    : m_dir(dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'))
    , m_names(std::move(names))
{
}

void DataFolder::moveAside(const QString& name, Kind kind)
{
    const QString from = path(name);
    for (int n = 1; n < 1000; ++n) {
        const QString to = name + asideSuffix() + (n > 1 ? QStringLiteral(".%1").arg(n) : QString());
        // Never over another entry: the name must be free.
        if (::renameat2(AT_FDCWD, enc(from).constData(), AT_FDCWD, enc(path(to)).constData(), RENAME_NOREPLACE) == 0) {
            m_moved.append({name, kind, to});
            return;
        }
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            break;
        if (exists(path(to)))
            continue;
        if (renameEntry(from, path(to)))
            m_moved.append({name, kind, to});
        return;
    }
    // It could not be renamed: it is still named, and still never opened.
    m_moved.append({name, kind, QString()});
}

QList<DataFolder::MovedAside> DataFolder::setAsideStrays()
{
    // The work files are made anew at every start: one of another kind goes
    // aside like the program's other files.
    QStringList files = m_names.keptFiles + m_names.workFiles;
    // SQLite's companions of each database are its files too.
    for (const QString& db : m_names.checkFiles())
        for (const QString& side : sidecars())
            files << db + side;
    const qsizetype before = m_moved.size();
    QList<QPair<QString, Kind>> wrong;
    for (const QString& n : namesIn(m_dir)) {
        const bool file = belongsToAFile(n) || files.contains(n);
        const bool folder = n == checkFolderName();
        if (!file && !folder)
            continue;
        const Kind k = kindOf(path(n));
        if (k == Kind::Missing)
            continue;
        if ((file && k != Kind::File) || (folder && k != Kind::Folder))
            wrong.append({n, k});
    }
    for (const auto& [name, kind] : std::as_const(wrong))
        moveAside(name, kind);
    return m_moved.mid(before);
}

bool DataFolder::removeOwnFile(const QString& name)
{
    const QString p = path(name);
    const Kind k = kindOf(p);
    if (k == Kind::Missing)
        return true;
    if (k != Kind::File)
        return false;
    return ::unlink(enc(p).constData()) == 0 || errno == ENOENT;
}

bool DataFolder::clearCheckFolder()
{
    const QStringList baseNames = m_names.checkFiles() + m_names.keptFiles;
    const QString folder = path(checkFolderName());
    const Kind kind = kindOf(folder);
    if (kind == Kind::Missing)
        return true;
    if (kind != Kind::Folder) {
        moveAside(checkFolderName(), kind);
        return !exists(folder);
    }
    // What a check makes there, by exact name.
    const auto ours = [&](const QString& n) {
        if (n == probeName())
            return true;
        for (const QString& b : baseNames) {
            if (!n.startsWith(b))
                continue;
            const QString rest = n.mid(b.size());
            if (rest.isEmpty() || rest == QLatin1String(".copy") || rest == QLatin1String("-journal") + kRelocate
                || sidecars().contains(rest) || db::isSuperJournalName(n, b)
                || (rest.endsWith(kRelocate) && db::isSuperJournalName(n.chopped(kRelocate.size()), b)))
                return true;
        }
        return false;
    };
    const int fd = ::open(enc(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        for (const QString& n : namesIn(folder)) {
            struct stat st;
            if (!ours(n) || ::fstatat(fd, enc(n).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // A link goes as a link: unlinkat never follows it.
            if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
                ::unlinkat(fd, enc(n).constData(), 0);
        }
        ::close(fd);
    }
    if (::rmdir(enc(folder).constData()) == 0 || errno == ENOENT)
        return true;
    // Something the check did not make is in it: it stays, aside, unwalked.
    moveAside(checkFolderName(), Kind::Folder);
    return !exists(folder);
}

int DataFolder::makeCheckFolder()
{
    clearCheckFolder();
    errno = 0;
    if (::mkdir(enc(path(checkFolderName())).constData(), 0700) != 0)
        return errno ? errno : EIO;
    return kindOf(path(checkFolderName())) == Kind::Folder ? 0 : EEXIST;
}

int DataFolder::probeWrite()
{
    if (const int e = fileFault("startup-probe"))
        return e;
    // The probe is never committed: it goes when the scratch file goes.
    DurableFile probe(path(probeName()), path(probeName()));
    if (const int e = probe.open())
        return e;
    const QByteArray block(4096, '\0');
    errno = 0;
    if (probe.file().write(block) != block.size())
        return writeError(errno);
    return probe.sync();
}

bool DataFolder::writeRestoreJournal(const QStringList& files, QString* error, int* code) const
{
    const QString journal = path(restoreJournalName());
    QByteArray text = kJournalHead.toUtf8() + '\n';
    for (const QString& f : files)
        text += f.toUtf8() + '\n';
    text += kJournalEnd.toUtf8() + '\n';
    DurableFile::Step failed = DurableFile::Open;
    *code = fileFault("restore-journal");
    if (*code == 0)
        *code = writeFileDurably(journal, text, &failed);
    if (*code == 0)
        return true;
    *error = failed == DurableFile::SyncFolder ? qt_error_string(*code)
                                               : systemError(journal + QStringLiteral(".tmp"), qt_error_string(*code));
    // A journal whose name may not be on the disk settles nothing.
    stepRemove(journal);
    return false;
}

DataFolder::Settled DataFolder::replaceWithRestored() const
{
    const QStringList& files = m_names.dataFiles;
    const QString journal = path(restoreJournalName());
    const auto failed = [](const QString& reason, const QString& detail = QString(), int error = 0) {
        Settled s;
        s.ok = false;
        s.reason = reason;
        s.detail = detail;
        s.error = error;
        return s;
    };
    if (exists(journal))
        return failed(QStringLiteral("An earlier restore is not settled (") + restoreJournalName()
                      + QStringLiteral(")."));
    for (const QString& f : files)
        if (!exists(path(restoredCopyName(f))))
            return failed(QStringLiteral("Missing extracted copy of ") + f);

    const auto removeOld = [&](bool step) {
        for (const QString& f : files)
            for (const QString& s : QStringList{QString()} + sidecars()) {
                const QString p = path(oldFileName(f) + s);
                if (step)
                    stepRemove(p);
                else if (kindOf(p) == Kind::File || kindOf(p) == Kind::Link)
                    ::unlink(enc(p).constData());
            }
    };
    removeOld(false);
    // From here on a stop at any point is settled at the next start.
    QString jerr;
    int error = 0;
    if (!writeRestoreJournal(files, &jerr, &error))
        return failed(QStringLiteral("Cannot write the restore journal: ") + jerr, jerr, error);

    // Each live file goes aside together with its companions (under the
    // aside name they still belong to it), so that a failing rename can be
    // undone and no journal stays beside the file that replaces it.
    struct Move {
        QString from, to;
    };
    QList<Move> done;
    Settled outcome;
    const auto move = [&](const QString& from, const QString& to, const QString& what) {
        if (stepRename(from, to)) {
            done.append({from, to});
            return true;
        }
        const int e = errno;
        outcome = failed(what + QStringLiteral(": ") + qt_error_string(e), systemError(from, qt_error_string(e)), e);
        return false;
    };
    bool ok = true;
    for (const QString& f : files) {
        for (const QString& s : QStringList{QString()} + sidecars()) {
            const QString live = path(f + s);
            if (exists(live)
                && !move(live, path(oldFileName(f) + s), QStringLiteral("Cannot move ") + f + s + QStringLiteral(" aside"))) {
                ok = false;
                break;
            }
        }
        if (!ok)
            break;
    }
    if (ok)
        for (const QString& f : files)
            if (!move(path(restoredCopyName(f)), path(f), QStringLiteral("Cannot put ") + f + QStringLiteral(" in place"))) {
                ok = false;
                break;
            }
    if (!ok) {
        bool undone = true;
        for (auto it = done.crbegin(); it != done.crend(); ++it)
            undone = renameEntry(it->to, it->from) && undone;
        // When the old files are all back the journal goes; otherwise the
        // next start settles the folder.
        if (undone && ::unlink(enc(journal).constData()) == 0)
            syncFolder(m_dir, nullptr);
        return outcome;
    }
    // The new set is complete: once its renames are on the disk the journal
    // goes, and only then the old files.
    QString err;
    if (!syncFolder(m_dir, &err))
        outcome.notes << QStringLiteral("Cannot sync \"") + m_dir + QStringLiteral("\". ") + err;
    if (!stepRemove(journal)) {
        outcome.notes << QStringLiteral("Cannot remove \"") + journal + QStringLiteral("\". ") + qt_error_string(errno);
        return outcome; // the next start finishes it
    }
    if (!syncFolder(m_dir, &err))
        outcome.notes << QStringLiteral("Cannot sync \"") + m_dir + QStringLiteral("\". ") + err;
    removeOld(true);
    return outcome;
}

DataFolder::Settled DataFolder::settleRestore() const
{
    const QString journal = path(restoreJournalName());
    if (!exists(journal)) {
        stepRemove(journal + QStringLiteral(".tmp")); // a journal never finished: nothing moved
        return {};
    }
    const auto fail = [&](const QString& what, const QString& at, int error) {
        const QString err = qt_error_string(error);
        Settled s;
        s.ok = false;
        s.reason = QStringLiteral("SettleRestore Exception : ") + what + QStringLiteral(": ") + err;
        s.detail = systemError(at, err);
        s.error = error;
        return s;
    };
    QStringList files;
    if (!readRestoreJournal(journal, files))
        return fail(QStringLiteral("Cannot read the restore journal"), journal, errno ? errno : EIO);

    const auto live = [&](const QString& f) { return path(f); };
    const auto copy = [&](const QString& f) { return path(restoredCopyName(f)); };
    const auto old = [&](const QString& f) { return path(oldFileName(f)); };
    const auto removeSidecars = [&](const QString& p) {
        for (const QString& s : sidecars())
            if (!stepRemove(p + s))
                return false;
        return true;
    };

    // Forward when the restored set can be made whole: each file is in place
    // already (its copy gone) or its copy is still there.
    bool forward = true;
    for (const QString& f : std::as_const(files))
        if (!exists(copy(f)) && !exists(live(f)))
            forward = false;

    for (const QString& f : std::as_const(files)) {
        if (forward) {
            if (!exists(copy(f)))
                continue; // in place
            // The live file is the old one: aside with it, its journal goes
            // (it would be taken for the new file's).
            if (exists(live(f))) {
                if (exists(old(f)) && !stepRemove(old(f)))
                    return fail(QStringLiteral("Cannot remove ") + old(f), old(f), errno);
                if (!stepRename(live(f), old(f)))
                    return fail(QStringLiteral("Cannot move ") + f + QStringLiteral(" aside"), live(f), errno);
            }
            if (!removeSidecars(live(f)))
                return fail(QStringLiteral("Cannot remove the journal of ") + f, live(f), errno);
            if (!stepRename(copy(f), live(f)))
                return fail(QStringLiteral("Cannot put ") + f + QStringLiteral(" in place"), copy(f), errno);
        } else {
            // Back: a restored file returns to its copy's name, the old one
            // (with its own journal) to its place.
            if (!exists(copy(f)) && exists(live(f)) && exists(old(f)) && !stepRename(live(f), copy(f)))
                return fail(QStringLiteral("Cannot move ") + f + QStringLiteral(" back"), live(f), errno);
            if (exists(old(f))) {
                if (exists(live(f)) || !removeSidecars(live(f)))
                    return fail(QStringLiteral("Cannot put ") + f + QStringLiteral(" back"), live(f), EEXIST);
                if (!stepRename(old(f), live(f)))
                    return fail(QStringLiteral("Cannot put ") + f + QStringLiteral(" back"), old(f), errno);
                for (const QString& s : sidecars())
                    if (exists(old(f) + s) && !stepRename(old(f) + s, live(f) + s))
                        return fail(QStringLiteral("Cannot put ") + f + QStringLiteral(" back"), old(f), errno);
            }
        }
    }
    QString err;
    if (!syncFolder(m_dir, &err))
        return fail(QStringLiteral("Cannot sync ") + m_dir, m_dir, errno);
    if (!stepRemove(journal))
        return fail(QStringLiteral("Cannot remove ") + journal, journal, errno);
    syncFolder(m_dir, nullptr);
    for (const QString& f : std::as_const(files)) {
        stepRemove(old(f));
        for (const QString& s : sidecars())
            stepRemove(old(f) + s);
        if (!forward) {
            stepRemove(copy(f));
            removeSidecars(copy(f));
        }
    }
    // Start-up opens the log after this: the caller writes the line.
    Settled done;
    done.reason = forward ? QStringLiteral("SettleRestore : the interrupted restore was completed.")
                          : QStringLiteral("SettleRestore : the interrupted restore was undone.");
    return done;
}

void DataFolder::removeLeftovers()
{
    // An unsettled replacement needs its copies and its old files.
    if (!exists(path(restoreJournalName()))) {
        const auto removeWithSidecars = [&](const QString& name) {
            removeOwnFile(name);
            for (const QString& s : sidecars())
                removeOwnFile(name + s);
        };
        for (const QString& f : std::as_const(m_names.dataFiles)) {
            // Beside a missing live file a leftover may be the only copy
            // left: the start-up's check names the missing file instead.
            if (!isPlainFile(path(f)))
                continue;
            removeWithSidecars(restoredCopyName(f));
            removeWithSidecars(oldFileName(f));
        }
        // A check stopped half way: the live files were not touched yet.
        clearCheckFolder();
        removeOwnFile(QStringLiteral("Temp.KBK"));
    }
}

int DataFolder::recordBackupScratch(const QString& scratchPath) const
{
    return writeFileDurably(path(backupScratchRecordName()), enc(scratchPath));
}

void DataFolder::forgetBackupScratch()
{
    removeOwnFile(backupScratchRecordName());
}

bool DataFolder::isBackupScratchName(const QString& name)
{
    static const QRegularExpression shape(QStringLiteral("^.+\\.KTB\\.[A-Za-z0-9]{6}$"));
    return shape.match(name).hasMatch();
}

QString DataFolder::recordedBackupScratch() const
{
    QByteArray recorded;
    if (!readPlain(path(backupScratchRecordName()), recorded, 8192))
        return {};
    return QFile::decodeName(recorded);
}

} // namespace zz
