#include "platform/db/Journals.h"

#include "platform/DataFolder.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz::db {

namespace {

// ---- a rollback journal's record of its super-journal (at its end): a
// page number, the name, its length, a checksum, the magic.

constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

quint32 readBig32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

QByteArray big32(quint32 v)
{
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

quint32 checksum(const QByteArray& name)
{
    quint32 sum = 0;
    for (const char c : name)
        sum += quint32(static_cast<signed char>(c));
    return sum;
}

// The name in folder of a file named elsewhere: same file name, this folder.
QByteArray inFolder(const QByteArray& folder, const QByteArray& name)
{
    const int slash = name.lastIndexOf('/');
    return folder + '/' + (slash >= 0 ? name.mid(slash + 1) : name);
}

bool readAt(int fd, qint64 at, qint64 size, QByteArray& out)
{
    out.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size_t(size - done), off_t(at + done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A file to be written whole: its first keep bytes from fd, then tail,
// written to its scratch file and synced, but not yet in place, so that a
// full disk shows before any file is replaced.
struct Rewrite {
    QString path;
    std::unique_ptr<DurableFile> out;
};

int prepareWhole(const QString& path, int fd, qint64 keep, const QByteArray& tail, std::vector<Rewrite>& into)
{
    auto out = std::make_unique<DurableFile>(path, path + DataFolder::relocateSuffix(), "journal-relocate");
    if (const int e = out->open())
        return e;
    QFile& f = out->file();
    char buf[65536];
    for (qint64 at = 0; at < keep;) {
        errno = 0;
        const ssize_t n = ::pread(fd, buf, size_t(qMin<qint64>(keep - at, sizeof buf)), off_t(at));
        if (n <= 0)
            return errno ? errno : EIO;
        errno = 0;
        if (f.write(buf, n) != n)
            return writeError(errno);
        at += n;
    }
    errno = 0;
    if (f.write(tail) != tail.size() || !f.flush())
        return writeError(errno);
    errno = 0;
    if (::fsync(f.handle()) != 0)
        return writeError(errno);
    into.push_back({path, std::move(out)});
    return 0;
}

struct Record {
    qint64 at = -1;      // where it begins; -1: the journal has none
    QByteArray pgno;
    QByteArray name;
};

Record readRecord(int fd)
{
    Record r;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return r;
    const qint64 size = st.st_size;
    QByteArray tail;
    if (size < 16 + 4 + 1 || !readAt(fd, size - 16, 16, tail) || memcmp(tail.constData() + 8, kJournalMagic, 8) != 0)
        return r;
    const quint32 len = readBig32(tail.constData());
    if (len == 0 || qint64(len) > size - 16 - 4)
        return r;
    const qint64 at = size - 16 - len - 4;
    if (!readAt(fd, at, 4, r.pgno) || !readAt(fd, at + 4, len, r.name) || checksum(r.name) != readBig32(tail.constData() + 4))
        return r;
    if (const int nul = r.name.indexOf('\0'); nul >= 0)
        r.name.truncate(nul);
    r.at = r.name.isEmpty() ? -1 : at;
    return r;
}

bool isSuperJournalOf(const QString& fileName, const QStringList& mainFiles)
{
    for (const QString& m : mainFiles)
        if (isSuperJournalName(fileName, m))
            return true;
    return false;
}

} // namespace

bool isSuperJournalName(const QString& fileName, const QString& mainFile)
{
    static const QRegularExpression tail(QStringLiteral("^-mj[0-9A-F]{6}9[0-9A-F]{2}$"));
    return fileName.startsWith(mainFile) && tail.match(fileName.mid(mainFile.size())).hasMatch();
}

JournalsSettled settleJournals(const QString& dir, const QStringList& mainFiles)
{
    DataFolder here(dir);
    const QByteArray folder = QFile::encodeName(QDir(dir).absolutePath());
    const QString canonical = QDir(dir).canonicalPath();
    const auto stopped = [&](const QString& path, const QString& what, int error) {
        JournalsSettled s;
        s.ok = false;
        s.path = path;
        s.what = what;
        s.error = error;
        return s;
    };
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoSymLinks);
    // A relocation stopped before its rename leaves its scratch copy.
    const QString relocate = DataFolder::relocateSuffix();
    for (const QString& r : std::as_const(names)) {
        const QString journal = r.chopped(qMin(r.size(), relocate.size()));
        if (r.endsWith(relocate)
            && ((journal.endsWith(QLatin1String("-journal")) && mainFiles.contains(journal.chopped(8)))
                || isSuperJournalOf(journal, mainFiles)))
            here.removeOwnFile(r);
    }
    // Nothing is replaced until every rewrite is written: a full disk leaves
    // every file as it was.
    std::vector<Rewrite> supers, journals;
    QSet<QString> seenSupers;
    const QString cannot = QStringLiteral("cannot be rewritten for the folder's new place: ");
    for (const QString& m : mainFiles) {
        const QString journal = here.path(m + QStringLiteral("-journal"));
        const int fd = DataFolder::openPlain(journal);
        if (fd < 0)
            continue; // none, or of another kind: the file's own recovery names it
        const Record rec = readRecord(fd);
        if (rec.at < 0) {
            ::close(fd);
            continue;
        }
        const QString superName = QFileInfo(QFile::decodeName(rec.name)).fileName();
        // SQLite reads what the record names and removes it once no journal
        // names it: only a super-journal of the program's own is acted on.
        if (!isSuperJournalOf(superName, mainFiles)) {
            ::close(fd);
            return stopped(journal,
                           QStringLiteral("the journal names \"%1\", no super-journal of this folder; it is not opened")
                               .arg(QFile::decodeName(rec.name)),
                           0);
        }
        const int slash = rec.name.lastIndexOf('/');
        // The same folder spelt another way (a link on the way) is no move.
        const QString recorded =
            slash < 0 ? QString() : QFileInfo(QFile::decodeName(rec.name.left(slash))).canonicalFilePath();
        if (slash < 0 || rec.name.left(slash) == folder || (!recorded.isEmpty() && recorded == canonical)) {
            ::close(fd);
            continue;
        }
        const QByteArray moved = inFolder(folder, rec.name);
        // The super-journal first: its list names each journal of the
        // transaction, each by the program's own journal name.
        const QString super = QFile::decodeName(moved);
        QByteArray list;
        if (!seenSupers.contains(super) && DataFolder::readPlain(super, list, qint64(64) << 20)) {
            seenSupers.insert(super);
            QByteArray relocated;
            for (const QByteArray& c : list.split('\0')) {
                if (c.isEmpty())
                    continue;
                const QString child = QFileInfo(QFile::decodeName(c)).fileName();
                if (!child.endsWith(QLatin1String("-journal")) || !mainFiles.contains(child.chopped(8))) {
                    ::close(fd);
                    return stopped(super, QStringLiteral("the super-journal names \"%1\", no journal of this folder")
                                              .arg(QFile::decodeName(c)),
                                   0);
                }
                relocated += inFolder(folder, c) + '\0';
            }
            if (relocated != list)
                if (const int e = prepareWhole(super, -1, 0, relocated, supers)) {
                    ::close(fd);
                    return stopped(super, cannot + qt_error_string(e), e);
                }
        }
        const QByteArray rewritten = rec.pgno + moved + big32(quint32(moved.size())) + big32(checksum(moved))
            + QByteArray(reinterpret_cast<const char*>(kJournalMagic), 8);
        const int e = prepareWhole(journal, fd, rec.at, rewritten, journals);
        ::close(fd);
        if (e != 0)
            return stopped(journal, cannot + qt_error_string(e), e);
    }
    // Every rewrite is on the disk: each goes in place, the super-journals
    // first (a stop between leaves journals naming the old place, which the
    // next start relocates again).
    for (std::vector<Rewrite>* rewrites : {&supers, &journals})
        for (Rewrite& r : *rewrites)
            if (const int e = r.out->commit())
                return stopped(r.path, cannot + qt_error_string(e), e);
    return {};
}

} // namespace zz::db
