/*
 * Writes and restores a backup archive of the edition's data files. The archive is a fixed header
 * (edition code, version, file count), a directory with one name, size and MD5 entry per file,
 * then the files' bytes back to back in directory order. CreateBackUp streams each file through
 * AddFiletoBK into a QSaveFile and fills in the directory afterwards. Restoring takes two calls in
 * order: ReadBackUp checks the archive, extracts and verifies separate copies, then
 * ReplaceDataFiles swaps them in for the live files and undoes its renames on failure. Within the
 * writing and reading methods, failures are thrown as Failure, caught, logged and returned as a
 * BackupResult.
 */
#include "core/TBackupFile.h"

#include "core/MD5.h"
#include "core/TZezozida.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Bytes per read and write when copying contents; the buffers live on the stack.
constexpr int CopyBlock = 1024;

// SQLite's companions of a database file: a stale one beside a replaced file
// would be taken for that file's own (a hot journal is rolled back into it).
const char* const kSidecars[] = {"-journal", "-wal", "-shm"};

// Thrown inside this unit only: the logged reason and the system error
// the user is shown.
struct Failure {
    QString reason;
    QString detail;
};

[[noreturn]] void raise(const QString& reason, const QString& detail = QString())
{
    throw Failure{reason, detail};
}

// "path: system error", the detail line under a failure text.
QString systemError(const QString& path, const QString& error)
{
    if (path.isEmpty())
        return error;
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + error;
}

void putLE(QByteArray& b, int offset, quint64 value, int size)
{
    // Little-endian: putLE(b, 8, 0x0102, 4) writes 02 01 00 00 at offsets 8 to 11, and getLE reads
    // them back as 0x0102. b must already hold offset + size bytes.
    for (int i = 0; i < size; ++i)
        b[offset + i] = char((value >> (8 * i)) & 0xff);
}

quint64 getLE(const QByteArray& b, int offset, int size)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v |= quint64(quint8(b[offset + i])) << (8 * i);
    return v;
}

// Flushes the file and waits until its bytes are on the disk.
void syncFile(QFile& f)
{
    // The flush hands Qt's buffer to the system, then fsync forces it to the disk; either failure
    // is thrown as Failure.
    if (!f.flush())
        raise(QStringLiteral("Write error on \"") + f.fileName() + QStringLiteral("\". ") + f.errorString(),
              systemError(f.fileName(), f.errorString()));
    if (::fsync(f.handle()) != 0) {
        const QString err = qt_error_string(errno);
        raise(QStringLiteral("Cannot sync \"") + f.fileName() + QStringLiteral("\". ") + err,
              systemError(f.fileName(), err));
    }
}

// Waits until the folder's entries (created and renamed files) are on the disk.
bool syncFolder(const QString& dir, QString* error)
{
    // A folder's entries are synced by fsync on a descriptor opened on the folder itself. errno is
    // read before close can change it.
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (!ok && error)
        *error = qt_error_string(errno);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

bool renameFile(const QString& from, const QString& to)
{
    // Reports failure only through the return value; callers read errno right after for their
    // message.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

namespace zz {

BackupResult BackupResult::success()
{
    BackupResult r;
    r.ok = true;
    return r;
}

BackupResult BackupResult::failure(const QString& reason, const QString& detail)
{
    BackupResult r;
    r.reason = reason;
    r.detail = detail;
    return r;
}

QString withDetail(const QString& text, const BackupResult& result)
{
    // The detail goes on a second line after "\r", which the dialogs turn into a line break.
    return result.detail.isEmpty() ? text : text + QStringLiteral("\r") + result.detail;
}

QString backupFileName(const QString& chosen)
{
    // The test is case-sensitive: "a.KTB" stays, while "a.ktb" becomes "a.ktb.KTB".
    if (chosen.endsWith(QLatin1String(".KTB")))
        return chosen;
    return chosen + QStringLiteral(".KTB");
}

void installBackupWriter(TZezozida& z)
{
    TZezozida* zp = &z;
    // The writer keeps a raw pointer, so z must outlive it. Each call builds a fresh TBackupFile
    // from z's current settings.
    z.setBackupWriter([zp](const QString& target) {
        // A write in progress could leave the files between two states.
        if (zp->RWCon() && zp->RWCon()->inTransaction()) {
            const QString reason = QStringLiteral("The database is in use (open transaction).");
            TZezozida::log(QStringLiteral("CreateBackUp Exception : ") + reason);
            return BackupResult::failure(reason);
        }
        return TBackupFile(*zp).CreateBackUp(target);
    });
}

} // namespace zz

namespace zz::ktb {

QByteArray encodeHeader(const Header& h)
{
    QByteArray b(HeaderSize, '\0');
    // The edition code takes at most 3 Latin-1 bytes at offsets 0 to 2, zero-filled when shorter.
    // The version bytes follow at 3 to 5, each cut to 8 bits, and the count is little-endian at
    // offset 8. All other bytes stay zero.
    const QByteArray code = h.edition.toLatin1().left(3);
    for (int i = 0; i < code.size(); ++i)
        b[i] = code[i];
    b[3] = char(quint8(h.maj));
    b[4] = char(quint8(h.min));
    b[5] = char(quint8(h.rev));
    putLE(b, 8, quint32(h.count), 4);
    return b;
}

Header decodeHeader(const QByteArray& b)
{
    Header h;
    h.edition = QString::fromLatin1(b.left(3));
    h.maj = quint8(b[3]);
    h.min = quint8(b[4]);
    h.rev = quint8(b[5]);
    // b must hold at least HeaderSize bytes, which ReadBackUp checks before calling.
    h.count = qint32(quint32(getLE(b, 8, 4)));
    return h;
}

QByteArray encodeEntry(const TBKFileInfo& e)
{
    QByteArray b(EntrySize, '\0');
    // The name is cut to NameSize Latin-1 bytes and zero-padded; a name that fills the field has
    // no terminator. The 8-byte size follows, then the digest text, cut or zero-padded to
    // DigestSize.
    const QByteArray name = e.FileName.toLatin1().left(NameSize);
    for (int i = 0; i < name.size(); ++i)
        b[i] = name[i];
    putLE(b, NameSize, quint64(e.FileSize), 8);
    const QByteArray digest = e.MD5.left(DigestSize);
    for (int i = 0; i < digest.size(); ++i)
        b[NameSize + 8 + i] = digest[i];
    return b;
}

TBKFileInfo decodeEntry(const QByteArray& b)
{
    TBKFileInfo e;
    QByteArray name = b.left(NameSize);
    // The name is cut at the first NUL, if any, so padding stays out of it.
    const int nul = name.indexOf('\0');
    if (nul >= 0)
        name.truncate(nul);
    e.FileName = QString::fromLatin1(name);
    e.FileSize = qint64(getLE(b, NameSize, 8));
    e.MD5 = b.mid(NameSize + 8, DigestSize);
    return e;
}

} // namespace zz::ktb

// The folder always ends in "/", so m_dir + a file name forms a path.
TBackupFile::TBackupFile(const QString& dbDir, const QString& editionCode, int maj, int min, int rev,
                         const QStringList& files)
    : m_dir(dbDir.endsWith(QLatin1Char('/')) ? dbDir : dbDir + QLatin1Char('/'))
    , m_code(editionCode)
    , m_maj(maj)
    , m_min(min)
    , m_rev(rev)
    , m_files(files)
{
}

TBackupFile::TBackupFile(const TZezozida& z)
    : TBackupFile(z.DBDirectry(), z.ProgramCode(), z.Maj(), z.Min(), z.Rev(), z.DBFiles())
{
}

// ---- writing ----

zz::BackupResult TBackupFile::AddFiletoBK(const QString& path, TBKFileInfo& entry, QIODevice& out)
{
    // Only a file device has a name for the detail line; other devices leave it empty.
    const auto* file = qobject_cast<const QFileDevice*>(&out);
    const QString target = file ? file->fileName() : QString();
    try {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            raise(QStringLiteral("Cannot open file \"") + path + QStringLiteral("\". ") + in.errorString(),
                  systemError(path, in.errorString()));
        zz::Md5 md5;
        qint64 total = 0;
        char buf[CopyBlock];
        for (;;) {
            const qint64 n = in.read(buf, sizeof buf);
            if (n < 0)
                raise(QStringLiteral("Read error on \"") + path + QStringLiteral("\". ") + in.errorString(),
                      systemError(path, in.errorString()));
            if (n == 0)
                break;
            // The digest and the total cover exactly the bytes written, so the entry matches the
            // payload in the archive.
            md5.update(buf, std::size_t(n));
            if (out.write(buf, n) != n)
                raise(QStringLiteral("Write error. ") + out.errorString(), systemError(target, out.errorString()));
            total += n;
        }
        entry.FileSize = total;
        entry.MD5 = md5.finishHex().toLatin1();
        return zz::BackupResult::success();
    } catch (const Failure& f) {
        // Only Failure is caught; other exceptions leave the method.
        TZezozida::log(QStringLiteral("AddFiletoBK Exception : ") + f.reason);
        return zz::BackupResult::failure(f.reason, f.detail);
    }
}

zz::BackupResult TBackupFile::CreateBackUp(const QString& targetPath)
{
    try {
        if (m_files.isEmpty())
            raise(QStringLiteral("No data files for edition ") + m_code);
        // QSaveFile writes a temporary file in the target's folder, syncs it and
        // renames it over the target on commit; without commit the target is untouched.
        QSaveFile out(targetPath);
        // Without the fallback, a folder where no temporary file can be made fails the open
        // instead of having the target written directly.
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly))
            raise(QStringLiteral("Cannot create \"") + targetPath + QStringLiteral("\". ") + out.errorString(),
                  systemError(targetPath, out.errorString()));

        zz::ktb::Header h{m_code, m_maj, m_min, m_rev, qint32(m_files.size())};
        // Payloads start after the header and one entry per file; for example, 3 files put the
        // first payload byte at HeaderSize + 3 * EntrySize.
        const qint64 dataStart = zz::ktb::HeaderSize + qint64(zz::ktb::EntrySize) * m_files.size();
        // The directory is written once the sizes and digests are known.
        QByteArray prefix = zz::ktb::encodeHeader(h);
        // Zeros hold the directory's place, so payloads land at their final offsets while
        // streaming.
        prefix.append(QByteArray(dataStart - zz::ktb::HeaderSize, '\0'));
        if (out.write(prefix) != prefix.size())
            raise(QStringLiteral("Write error. ") + out.errorString(), systemError(targetPath, out.errorString()));

        QByteArray directory;
        for (const QString& f : m_files) {
            TBKFileInfo entry;
            zz::BackupResult added = AddFiletoBK(m_dir + f, entry, out);
            if (!added) {
                // Discards the temporary file and leaves any existing target as it was.
                out.cancelWriting();
                return added;
            }
            // Only the last path component is stored, and ReadBackUp looks that name up among the
            // edition's files.
            entry.FileName = QFileInfo(f).fileName();
            directory.append(zz::ktb::encodeEntry(entry));
        }
        // The seek goes back over the placeholder. The directory is exactly dataStart - HeaderSize
        // bytes, so no payload byte is overwritten.
        if (!out.seek(zz::ktb::HeaderSize) || out.write(directory) != directory.size())
            raise(QStringLiteral("Write error. ") + out.errorString(), systemError(targetPath, out.errorString()));
        if (!out.commit())
            raise(QStringLiteral("Cannot complete \"") + targetPath + QStringLiteral("\". ") + out.errorString(),
                  systemError(targetPath, out.errorString()));
        // The rename itself must survive a power cut as well.
        QString err;
        if (!syncFolder(QFileInfo(targetPath).absolutePath(), &err))
            raise(QStringLiteral("Cannot sync the folder of \"") + targetPath + QStringLiteral("\". ") + err,
                  systemError(targetPath, err));
        return zz::BackupResult::success();
    } catch (const Failure& f) {
        TZezozida::log(QStringLiteral("CreateBackUp Exception : ") + f.reason);
        return zz::BackupResult::failure(f.reason, f.detail);
    }
}

// ---- reading ----

QString TBackupFile::EditionName(const QString& code)
{
    // Known codes map to display names; any other code gives an empty name, which CheckEdition
    // uses to choose its message.
    if (code == QLatin1String("KTA"))
        return QStringLiteral("カルトリオン・アルファ");
    if (code == QLatin1String("KTB"))
        return QStringLiteral("カルトリオン・ベータ");
    if (code == QLatin1String("KTC"))
        return QStringLiteral("カルトリオン・ガンマ");
    if (code == QLatin1String("KTD"))
        return QStringLiteral("カルトリオン・デルタ");
    return QString();
}

zz::BackupResult TBackupFile::CheckEdition(const QString& code) const
{
    if (code == m_code)
        return zz::BackupResult::success();
    const QString theirs = EditionName(code);
    const QString ours = EditionName(m_code);
    // The reason goes to the log, while notice holds the user's text. The notice names the other
    // edition when it is known and otherwise says the file is not a backup of the current edition.
    zz::BackupResult r = zz::BackupResult::failure(QStringLiteral("Edition ") + code);
    if (!theirs.isEmpty())
        r.notice = QStringLiteral("このファイルは「") + theirs + QStringLiteral("」のバックアップファイルです。")
            + QStringLiteral("\r") + QStringLiteral("本ソフトウェア「") + ours
            + QStringLiteral("」へ読み込む事は出来ません。");
    else
        r.notice = QStringLiteral("このファイルは「") + ours + QStringLiteral("」の") + QStringLiteral("\r")
            + QStringLiteral("バックアップファイルではありません。");
    return r;
}

zz::BackupResult TBackupFile::CheckVersion(int maj, int min, int rev) const
{
    // Only major and minor must match: a 2.1.0 backup loads into 2.1.5, but a 2.2.0 one does not.
    if (maj == m_maj && min == m_min)
        return zz::BackupResult::success();
    zz::BackupResult r = zz::BackupResult::failure(QStringLiteral("Version %1.%2.%3").arg(maj).arg(min).arg(rev));
    r.notice = QStringLiteral("このファイルはバージョン") + QString::number(maj) + QLatin1Char('.')
        + QString::number(min) + QLatin1Char('.') + QString::number(rev)
        + QStringLiteral("のバックアップファイルです。") + QStringLiteral("\r")
        + QStringLiteral("本バージョンでは読み込むことが出来ません。");
    return r;
}

void TBackupFile::removeExtracted()
{
    for (const QString& f : m_files) {
        // Sidecar files are removed along with each copy.
        QFile::remove(extracted(f));
        for (const char* s : kSidecars)
            QFile::remove(extracted(f) + QLatin1String(s));
    }
}

void TBackupFile::RemoveLeftovers()
{
    removeExtracted();
    QFile::remove(m_dir + QStringLiteral("Temp.KBK"));
}

zz::BackupResult TBackupFile::ReadBackUp(const QString& path)
{
    try {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            raise(QStringLiteral("Cannot open file \"") + path + QStringLiteral("\". ") + in.errorString(),
                  systemError(path, in.errorString()));
        const QByteArray head = in.read(zz::ktb::HeaderSize);
        // A short header means the file cannot be an archive, and decodeHeader needs the full
        // HeaderSize.
        if (head.size() != zz::ktb::HeaderSize)
            raise(QStringLiteral("The backup file is too short."));
        const zz::ktb::Header h = zz::ktb::decodeHeader(head);
        // Edition and version mismatches return their own result with a notice. They bypass the
        // catch, so nothing is logged and existing copies are not removed.
        if (zz::BackupResult r = CheckEdition(h.edition); !r)
            return r;
        if (zz::BackupResult r = CheckVersion(h.maj, h.min, h.rev); !r)
            return r;
        // The archive must carry exactly the edition's file count, since ReplaceDataFiles swaps
        // them all.
        if (h.count != m_files.size())
            raise(QStringLiteral("The backup holds %1 files, the edition %2.").arg(h.count).arg(m_files.size()));

        QList<TBKFileInfo> entries;
        QSet<QString> seen;
        // The file is exactly its header, directory and payloads: anything
        // after the last payload means it is not the file that was written.
        qint64 expected = zz::ktb::HeaderSize + qint64(zz::ktb::EntrySize) * h.count;
        for (int i = 0; i < h.count; ++i) {
            const QByteArray raw = in.read(zz::ktb::EntrySize);
            if (raw.size() != zz::ktb::EntrySize)
                raise(QStringLiteral("The backup's directory is incomplete."));
            TBKFileInfo e = zz::ktb::decodeEntry(raw);
            // Only the edition's own names, each once: nothing else is written.
            if (!m_files.contains(e.FileName) || seen.contains(e.FileName))
                raise(QStringLiteral("Unexpected entry \"") + e.FileName + QStringLiteral("\" in the backup."));
            // No payload can be larger than the whole file, which also keeps the running total far
            // from overflowing.
            if (e.FileSize < 0 || e.FileSize > in.size())
                raise(QStringLiteral("Impossible size of \"") + e.FileName + QStringLiteral("\"."));
            expected += e.FileSize;
            seen.insert(e.FileName);
            entries << e;
        }
        // Example: payloads of 100 and 50 bytes need a file of exactly HeaderSize + 2 * EntrySize
        // + 150 bytes. One byte more or less is refused before anything is extracted.
        if (in.size() != expected)
            raise(QStringLiteral("The backup is %1 bytes long, its directory accounts for %2.")
                      .arg(in.size())
                      .arg(expected));

        // Old copies and their sidecars go first, so only this archive's bytes are extracted.
        removeExtracted();
        for (const TBKFileInfo& e : entries) {
            const QString copyPath = extracted(e.FileName);
            QFile copy(copyPath);
            if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
                raise(QStringLiteral("Cannot create \"") + copyPath + QStringLiteral("\". ") + copy.errorString(),
                      systemError(copyPath, copy.errorString()));
            zz::Md5 md5;
            qint64 left = e.FileSize;
            char buf[CopyBlock];
            while (left > 0) {
                // Reads never cross into the next payload. A zero or negative read means the
                // archive ends early or cannot be read.
                const qint64 n = in.read(buf, qMin<qint64>(left, CopyBlock));
                if (n <= 0)
                    raise(QStringLiteral("The backup ends inside \"") + e.FileName + QStringLiteral("\"."));
                md5.update(buf, std::size_t(n));
                if (copy.write(buf, n) != n)
                    raise(QStringLiteral("Write error on \"") + copyPath + QStringLiteral("\". ") + copy.errorString(),
                          systemError(copyPath, copy.errorString()));
                left -= n;
            }
            // The copy replaces a live file later: it must be on the disk by then.
            syncFile(copy);
            copy.close();
            // A mismatching copy stays on the disk only until the catch below removes all copies.
            if (md5.finishHex().toLatin1() != e.MD5.toLower())
                raise(QStringLiteral("The digest of \"") + e.FileName + QStringLiteral("\" does not match."));
        }
        QString err;
        // One folder sync covers the entries of all new copies.
        if (!syncFolder(m_dir, &err))
            raise(QStringLiteral("Cannot sync \"") + m_dir + QStringLiteral("\". ") + err, systemError(m_dir, err));

        // The copies must be sound databases of this build before anything is replaced.
        for (const TBKFileInfo& e : entries) {
            const QString copyPath = extracted(e.FileName);
            QFile f(copyPath);
            // The 16-byte SQLite file header is checked first, so a file that is not a database
            // never reaches SQLite.
            if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16))
                raise(QStringLiteral("\"") + e.FileName + QStringLiteral("\" is not an SQLite database."));
            f.close();
            QString check;
            try {
                // Errors while opening or checking are caught, and their text becomes the check
                // result, so they too end in a Failure.
                auto con = zz::db::ConnectionFactory::openPlain(copyPath, true);
                check = con->scalar(QStringLiteral("PRAGMA integrity_check;")).toString();
            } catch (const std::exception& ex) {
                check = QString::fromUtf8(ex.what());
            }
            // integrity_check yields the single text "ok" for a sound database; anything else
            // describes a problem.
            if (check != QLatin1String("ok"))
                raise(QStringLiteral("Integrity check of \"") + e.FileName + QStringLiteral("\": ") + check);
        }
        return zz::BackupResult::success();
    } catch (const Failure& f) {
        // Any failure from this point removes every extracted copy.
        removeExtracted();
        TZezozida::log(QStringLiteral("ReadBackUp Exception : ") + f.reason);
        return zz::BackupResult::failure(f.reason, f.detail);
    }
}

zz::BackupResult TBackupFile::ReplaceDataFiles()
{
    // Every copy is required up front, so ReadBackUp must have succeeded first; otherwise nothing
    // is moved.
    for (const QString& f : m_files)
        if (!QFile::exists(extracted(f)))
            return zz::BackupResult::failure(QStringLiteral("Missing extracted copy of ") + f);

    // Each live file goes aside together with its journal files (under the
    // aside name they still belong to it), so that a failing rename can be
    // undone and no journal stays beside the file that replaces it.
    struct Move {
        QString from, to;
    };
    QList<Move> done;
    QString reason, detail;
    // Each successful rename is recorded so the failure path can undo it. The reason and detail
    // come from the errno of the failing rename.
    const auto move = [&](const QString& from, const QString& to, const QString& what) {
        if (renameFile(from, to)) {
            done.append({from, to});
            return true;
        }
        const QString err = qt_error_string(errno);
        detail = systemError(from, err);
        reason = what + QStringLiteral(": ") + err;
        return false;
    };

    bool ok = true;
    for (const QString& f : m_files) {
        // Aside files left from an earlier run are cleared so the renames below do not meet them.
        QFile::remove(aside(f));
        for (const char* s : kSidecars)
            QFile::remove(aside(f) + QLatin1String(s));
    }
    for (const QString& f : m_files) {
        // A live file that does not exist is skipped, so a missing data file does not stop the
        // restore.
        if (QFile::exists(m_dir + f)
            && !move(m_dir + f, aside(f), QStringLiteral("Cannot move ") + f + QStringLiteral(" aside"))) {
            ok = false;
            break;
        }
        for (const char* s : kSidecars) {
            const QString live = m_dir + f + QLatin1String(s);
            const QString what = QStringLiteral("Cannot move ") + f + QLatin1String(s) + QStringLiteral(" aside");
            if (QFileInfo::exists(live) && !move(live, aside(f) + QLatin1String(s), what)) {
                ok = false;
                break;
            }
        }
        if (!ok)
            break;
    }
    // The copies move in only after every live file and sidecar has gone aside, so no target name
    // is still taken.
    if (ok)
        for (const QString& f : m_files)
            if (!move(extracted(f), m_dir + f, QStringLiteral("Cannot put ") + f + QStringLiteral(" in place"))) {
                ok = false;
                break;
            }
    if (!ok) {
        // Undo runs in reverse order. Example with files a and b, when placing b fails:
        // extracted(a)->a is undone first, which frees a; then b and a come back from aside.
        for (auto it = done.crbegin(); it != done.crend(); ++it)
            renameFile(it->to, it->from);
        TZezozida::log(QStringLiteral("ReplaceDataFiles Exception : ") + reason);
        return zz::BackupResult::failure(reason, detail);
    }
    for (const QString& f : m_files) {
        // Once all copies are in place, the old files and their sidecars are deleted; the restore
        // cannot be undone after this.
        QFile::remove(aside(f));
        for (const char* s : kSidecars)
            QFile::remove(aside(f) + QLatin1String(s));
    }
    QString err;
    // A failed folder sync is only logged: the files are already replaced, so the result is still
    // success.
    if (!syncFolder(m_dir, &err))
        TZezozida::log(QStringLiteral("ReplaceDataFiles Exception : Cannot sync \"") + m_dir + QStringLiteral("\". ")
                       + err);
    return zz::BackupResult::success();
}
