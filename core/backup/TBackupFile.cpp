/*
 * Writes, reads, checks and installs .KTB backups of an edition's data files. A backup is a fixed
 * header, one directory entry per data file (name, size, MD5 text) and the files' bytes in
 * directory order; CreateBackUp writes it through a scratch file renamed over the target. A
 * restore runs as steps its caller orders: ReadBackUp extracts each member beside the live files,
 * checks it and rebuilds it from the shipped schema, CheckRestoredSet runs the start-up check on
 * the set, and ReplaceDataFiles swaps it in. Failures inside are thrown as Failure and turned into
 * a BackupResult by each public method.
 */
#include "core/backup/TBackupFile.h"

#include "core/backup/MD5.h"
#include "core/backup/RefusedRows.h"
#include "core/database/ForeignFields.h"
#include "core/messages/FileFaults.h"
#include "core/messages/KTErr.h"
#include "platform/DataFolder.h"
#include "core/nutrients/CompiledNutrients.h"
#include "platform/Files.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Bytes per read and write when a file is copied into or out of a backup.
constexpr int CopyBlock = 1024;

void logLine(const QString& line)
{
    KTErr_Write(line);
}

// Thrown inside this unit only: the logged reason and the system error
// the user is shown.
struct Failure {
    QString reason;
    QString detail;
    // The system error number, 0 when the failure is none; BackupResult::failure derives the shown
    // cause line from it.
    int error = 0;
    QString file;  // the file it concerns, named to the user
    QString words; // what was found, in the user's words
};

[[noreturn]] void raise(const QString& reason, const QString& detail = QString(), int error = 0,
                        const QString& file = QString())
{
    // words stays empty here; only CheckRestoredSet throws a Failure with words of its own.
    throw Failure{reason, detail, error, file, QString()};
}

// A failure of one member of the backup, named by it.
[[noreturn]] void raiseMember(const QString& file, const QString& reason, const QString& detail = QString())
{
    raise(reason, detail, 0, file);
}

// "path: system error", the detail line under a failure text.
QString systemError(const QString& path, const QString& error)
{
    // With no path the system error stands alone.
    if (path.isEmpty())
        return error;
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + error;
}

// Writes the low size bytes of value, least significant first, at offset; b must already be long
// enough.
void putLE(QByteArray& b, int offset, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        b[offset + i] = char((value >> (8 * i)) & 0xff);
}

// Reads size bytes at offset as a little-endian unsigned number, the reverse of putLE.
quint64 getLE(const QByteArray& b, int offset, int size)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v |= quint64(quint8(b[offset + i])) << (8 * i);
    return v;
}

// A failed step of writing: the reason logged, the system error shown.
[[noreturn]] void raiseError(const QString& what, const QString& path, int error)
{
    // The logged reason names the step, the path and the system text; the detail shown is "path:
    // text".
    const QString text = qt_error_string(error);
    raise(what + QStringLiteral(" \"") + path + QStringLiteral("\". ") + text, systemError(path, text), error, path);
}

// Runs one write (or flush, seek, commit) with errno cleared and raises its
// failure with the system's cause. Qt's file device calls a short write a
// failure without an error of its own ("Unknown error"); the error is the
// one the system left, and a full disk when it left none.
template <class Write>
void checkedWrite(const QString& what, const QString& path, Write&& write)
{
    // errno is cleared so that an error left by an earlier call is not taken for this write's.
    errno = 0;
    if (!write())
        raiseError(what, path, zz::writeError(errno));
}

// An injected failure of the named step, raised like the real one.
void faultPoint(const char* step, const QString& what, const QString& path)
{
    // A nonzero code from the fault hook is raised as the system error of that step.
    if (const int e = zz::fileFault(step); e != 0)
        raiseError(what, path, e);
}

bool renameFile(const QString& from, const QString& to)
{
    // On failure std::rename leaves its cause in errno, which the callers read for raiseError.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The temporary files of earlier backups into folder that were stopped
// before their final rename: the save file's "<target>.XXXXXX" beside a
// "<name>.KTB". Only a name of that shape whose file is empty or begins with
// this edition's backup header is the program's own; a file written to in
// the last minute may be another program's backup in progress.
// A backup's scratch file of this edition: a plain file of the scratch
// name's shape, empty or beginning with this edition's backup header.
bool isOwnBackupScratch(const QString& path, const QString& code, int count)
{
    // A plain file only: a link, a FIFO or a device of that name is not ours.
    if (!QDir::isAbsolutePath(path) || zz::DataFolder::kindOf(path) != zz::DataFolder::Kind::File
        || !zz::DataFolder::isBackupScratchName(QFileInfo(path).fileName()))
        return false;
    // Opened through DataFolder's own open; a negative result means it cannot be opened as a plain
    // file, and it is then not counted as the program's.
    const int fd = zz::DataFolder::openPlain(path);
    if (fd < 0)
        return false;
    QFile f;
    // The descriptor is closed here when f could not take it.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const QByteArray head = f.read(zz::ktb::HeaderSize);
    // An empty file is taken as a scratch file that got no bytes yet.
    if (f.size() == 0)
        return true;
    if (head.size() != zz::ktb::HeaderSize)
        return false;
    const zz::ktb::Header h = zz::ktb::decodeHeader(head);
    // Edition code and file count must match this edition, and bytes 6 and 7, which encodeHeader
    // leaves zero, must be zero.
    return h.edition == code && h.count == count && head[6] == '\0' && head[7] == '\0';
}

void removeBackupTemps(const QString& folder, const QString& code, int count)
{
    // Only files unchanged for the last 60 seconds are candidates, so a scratch file still being
    // written is left alone.
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-60);
    // Matches "<name>.KTB." followed by six characters, the shape of the scratch name CreateBackUp
    // asks for beside a ".KTB" target; hidden and system entries are listed too.
    const QFileInfoList found = QDir(folder).entryInfoList({QStringLiteral("*.KTB.??????")},
                                                           QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : found)
        if (fi.lastModified() <= settled && isOwnBackupScratch(fi.filePath(), code, count))
            QFile::remove(fi.filePath());
}

} // namespace

namespace zz {

BackupResult BackupResult::success()
{
    BackupResult r;
    r.ok = true;
    return r;
}

BackupResult BackupResult::failure(const QString& reason, const QString& detail, int error)
{
    BackupResult r;
    r.reason = reason;
    r.detail = detail;
    r.error = error;
    // The cause line is derived from the error number and is shown before the detail by withDetail
    // and restoreFailureText.
    r.cause = causeText(error);
    return r;
}

QString withDetail(const QString& text, const BackupResult& result)
{
    QString out = text;
    // Parts are joined with a carriage return, as every multi-line text of this file is; empty
    // parts are left out.
    if (!result.cause.isEmpty())
        out += QStringLiteral("\r") + result.cause;
    if (!result.detail.isEmpty())
        out += QStringLiteral("\r") + result.detail;
    return out;
}

QString restoreFailureText(const QString& text, const BackupResult& result, const QString& fallback)
{
    QString out = text;
    // The file named is the one the failure concerned, else the fallback the caller gives; detail
    // is not part of this text, words are.
    const QString file = result.file.isEmpty() ? fallback : result.file;
    if (!file.isEmpty())
        out += QStringLiteral("\r対象ファイル：") + QDir::toNativeSeparators(file);
    if (!result.cause.isEmpty())
        out += QStringLiteral("\r") + result.cause;
    if (!result.words.isEmpty())
        out += QStringLiteral("\r") + result.words;
    return out;
}

QString backupFileName(const QString& chosen)
{
    // The test is case-sensitive: "a.ktb" becomes "a.ktb.KTB", while "a.KTB" is kept as is.
    if (chosen.endsWith(QLatin1String(".KTB")))
        return chosen;
    return chosen + QStringLiteral(".KTB");
}

} // namespace zz

namespace zz::ktb {

QByteArray encodeHeader(const Header& h)
{
    QByteArray b(HeaderSize, '\0');
    // The edition code is taken as Latin-1 and cut to three bytes; a shorter code leaves the rest
    // zero.
    const QByteArray code = h.edition.toLatin1().left(3);
    for (int i = 0; i < code.size(); ++i)
        b[i] = code[i];
    // Version parts are stored as single bytes, so only 0 to 255 survive a round trip.
    b[3] = char(quint8(h.maj));
    b[4] = char(quint8(h.min));
    b[5] = char(quint8(h.rev));
    // The file count, four bytes little-endian at offset 8; bytes 6 and 7 stay zero.
    putLE(b, 8, quint32(h.count), 4);
    return b;
}

Header decodeHeader(const QByteArray& b)
{
    Header h;
    // Reads the offsets encodeHeader writes; b must hold at least HeaderSize bytes, which both
    // callers check first.
    h.edition = QString::fromLatin1(b.left(3));
    h.maj = quint8(b[3]);
    h.min = quint8(b[4]);
    h.rev = quint8(b[5]);
    // The count is read unsigned and cast, so a stored value above 2^31 - 1 comes out negative and
    // no longer matches any file count.
    h.count = qint32(quint32(getLE(b, 8, 4)));
    return h;
}

QByteArray encodeEntry(const TBKFileInfo& e)
{
    QByteArray b(EntrySize, '\0');
    // Entry layout: NameSize bytes of Latin-1 name padded with zeros, the size as eight
    // little-endian bytes, then the digest text cut to DigestSize bytes.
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
    // The name ends at its first zero byte; a name that fills all NameSize bytes has none and is
    // kept whole.
    const int nul = name.indexOf('\0');
    if (nul >= 0)
        name.truncate(nul);
    e.FileName = QString::fromLatin1(name);
    // The size is read unsigned and cast, so a huge stored value comes out negative, which
    // ReadBackUp refuses.
    e.FileSize = qint64(getLE(b, NameSize, 8));
    e.MD5 = b.mid(NameSize + 8, DigestSize);
    return e;
}

} // namespace zz::ktb

TBackupFile::TBackupFile(const QString& dbDir, const QString& editionCode, int maj, int min, int rev,
                         const QStringList& files, const zz::backup::FileLayouts& layout,
                         const zz::backup::FileSchemas& schema)
    : m_dir(dbDir.endsWith(QLatin1Char('/')) ? dbDir : dbDir + QLatin1Char('/'))
    , m_code(editionCode)
    , m_maj(maj)
    , m_min(min)
    , m_rev(rev)
    , m_files(files)
    , m_layout(layout)
    , m_schema(schema)
{
    // Until setStartupCheck, the folder names hold only the data files; that call replaces them
    // with the check's full list.
    m_names.dataFiles = files;
}

void TBackupFile::setProgram(const QString& self, const QString& exe, const QString& password)
{
    m_self = self;
    m_exe = exe;
    m_pwd = password;
}

void TBackupFile::setStartupCheck(const zz::backup::RestoredSetCheck& check)
{
    // Only the address is kept: check must outlive this object.
    m_check = &check;
    m_names = check.folderNames(m_files);
}

void TBackupFile::named(const QString& who, const QList<zz::DataFolder::MovedAside>& moved,
                        zz::BackupResult* result)
{
    // Every moved-aside entry is logged under who; only when result is given does the user text go
    // into its notice as well, after any earlier notice.
    for (const zz::DataFolder::MovedAside& m : moved)
        logLine(zz::movedAsideLogLine(who, m));
    if (result && !moved.isEmpty()) {
        const QString text = zz::movedAsideText(moved);
        result->notice = result->notice.isEmpty() ? text : result->notice + QStringLiteral("\r") + text;
    }
}

void TBackupFile::setAsideStrays(const QString& who, zz::BackupResult* result) const
{
    named(who, folder().setAsideStrays(), result);
}

int TBackupFile::makeCheckFolder(const QString& who, zz::BackupResult* result) const
{
    zz::DataFolder here = folder();
    const int error = here.makeCheckFolder();
    // The moved-aside list is read after the call, so what making the check folder set aside is
    // reported with it.
    named(who, here.movedAside(), result);
    return error;
}

void TBackupFile::clearCheckFolder(const QString& who, zz::BackupResult* result) const
{
    zz::DataFolder here = folder();
    here.clearCheckFolder();
    named(who, here.movedAside(), result);
}

// ---- writing ----

zz::BackupResult TBackupFile::AddFiletoBK(const QString& path, TBKFileInfo& entry, QIODevice& out,
                                          const QString& shownAs)
{
    // The target named in messages is shownAs when given, else the output file's name, else empty
    // for a device that is no file.
    const auto* file = qobject_cast<const QFileDevice*>(&out);
    const QString target = !shownAs.isEmpty() ? shownAs : file ? file->fileName() : QString();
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
            md5.update(buf, std::size_t(n));
            // The fault hook runs before each block's write, so a test can fail the copy part-way.
            faultPoint("backup-write", QStringLiteral("Write error on"), target);
            // A short write counts as a failure; checkedWrite supplies the system's cause.
            checkedWrite(QStringLiteral("Write error on"), target, [&] { return out.write(buf, n) == n; });
            total += n;
        }
        entry.FileSize = total;
        // The digest covers exactly the bytes written, whatever size the file had when opened.
        entry.MD5 = md5.finishHex().toLatin1();
        return zz::BackupResult::success();
    } catch (const Failure& f) {
        logLine(QStringLiteral("AddFiletoBK Exception : ") + f.reason);
        return zz::BackupResult::failure(f.reason, f.detail, f.error);
    }
}

zz::BackupResult TBackupFile::CreateBackUp(const QString& targetPath)
{
    zz::DataFolder folder = this->folder();
    zz::BackupResult notice;
    try {
        // An edition with no data files gets no backup and no target file.
        if (m_files.isEmpty())
            raise(QStringLiteral("No data files for edition ") + m_code);
        // Nothing of the wrong kind beside a data file is opened by the
        // checks below; a stopped backup's scratch file goes.
        setAsideStrays(QStringLiteral("CreateBackUp"), &notice);
        RemoveRecordedScratch();
        // A damaged file would make a backup that cannot be restored.
        for (const QString& f : m_files) {
            // A file that cannot be read at all is reported by the copy below.
            if (!QFileInfo(m_dir + f).isFile())
                continue;
            // A full check, not the quick one; any answer other than "ok" stops the backup before
            // the target folder is touched.
            const QString check = CheckDatabase(m_dir + f, false);
            if (check != QLatin1String("ok")) {
                logLine(QStringLiteral("CreateBackUp Exception : Integrity check of \"") + f
                               + QStringLiteral("\": ") + check);
                zz::BackupResult r = zz::BackupResult::failure(QStringLiteral("Integrity check of \"") + f
                                                               + QStringLiteral("\": ") + check);
                // The user is told the file is damaged and that an earlier backup can be restored;
                // the check's own text goes only to the log.
                r.cause = zz::damagedFileText(f) + QStringLiteral("\r") + zz::restoreEarlierBackupText();
                return r;
            }
        }
        // Scratch files of earlier stopped backups in the target's folder go first; the file count
        // lets the header test tell this edition's scratch files from others.
        removeBackupTemps(QFileInfo(targetPath).absolutePath(), m_code, int(m_files.size()));
        // The bytes go to a scratch file beside the target ("<target>.XXXXXX"),
        // which is synced, renamed over the target and the folder synced: a
        // stop or a failure leaves any earlier file at the target as it was.
        faultPoint("backup-create", QStringLiteral("Cannot create"), targetPath);
        // The scratch file sits in the target's folder, so the final rename stays on one file
        // system.
        zz::DurableFile durable(targetPath, targetPath + QStringLiteral(".XXXXXX"));
        if (const int e = durable.open())
            raiseError(QStringLiteral("Cannot create"), targetPath, e);
        // A stop before the rename leaves the scratch file: the record names
        // it for the next start or backup. Without the record the backup
        // goes on (its failure still removes the file).
        if (const int e = folder.recordBackupScratch(durable.scratchPath()))
            logLine(QStringLiteral("CreateBackUp : cannot record the scratch file. ") + qt_error_string(e));
        QFile& out = durable.file();

        zz::ktb::Header h{m_code, m_maj, m_min, m_rev, qint32(m_files.size())};
        // Payloads start after the header and one fixed-size entry per file; for 3 files the first
        // payload byte is at HeaderSize + 3 * EntrySize.
        const qint64 dataStart = zz::ktb::HeaderSize + qint64(zz::ktb::EntrySize) * m_files.size();
        // The directory is written once the sizes and digests are known.
        QByteArray prefix = zz::ktb::encodeHeader(h);
        // The directory's room is written as zeros now and overwritten at the end, once every size
        // and digest is known.
        prefix.append(QByteArray(dataStart - zz::ktb::HeaderSize, '\0'));
        checkedWrite(QStringLiteral("Write error on"), targetPath, [&] { return out.write(prefix) == prefix.size(); });

        QByteArray directory;
        for (const QString& f : m_files) {
            TBKFileInfo entry;
            // Members are copied in m_files order, the order the directory lists them in, which is
            // the order ReadBackUp reads payloads.
            zz::BackupResult added = AddFiletoBK(m_dir + f, entry, out, targetPath);
            if (!added) {
                // The record is dropped before returning, as in the catch below.
                folder.forgetBackupScratch();
                return added;
            }
            // Only the bare file name goes into the entry, even where m_files holds a path.
            entry.FileName = QFileInfo(f).fileName();
            directory.append(zz::ktb::encodeEntry(entry));
        }
        checkedWrite(QStringLiteral("Write error on"), targetPath, [&] {
            // Seeks back to just after the header to fill the zeroed directory; a failed seek
            // counts as a write error.
            return out.seek(zz::ktb::HeaderSize) && out.write(directory) == directory.size();
        });
        if (const int e = durable.commit()) {
            // Each commit step gets its own reason text; raiseError never returns, so no case
            // falls into the next.
            switch (durable.failedStep()) {
            case zz::DurableFile::Sync: raiseError(QStringLiteral("Cannot sync"), targetPath, e);
            case zz::DurableFile::Rename: raiseError(QStringLiteral("Cannot complete"), targetPath, e);
            case zz::DurableFile::SyncFolder: raiseError(QStringLiteral("Cannot sync the folder of"), targetPath, e);
            default: raiseError(QStringLiteral("Write error on"), targetPath, e);
            }
        }
        // The record is dropped only after the rename, so a stop before it leaves the scratch file
        // named for the next start.
        folder.forgetBackupScratch();
        zz::BackupResult done = zz::BackupResult::success();
        // A notice of entries set aside is kept, and values a restore would refuse are added after
        // it.
        done.notice = notice.notice;
        // The backup is kept whatever its check finds: it still holds every
        // other row, and the user learns now which values to mend.
        if (const QString refused = refusedByRestore(m_dir); !refused.isEmpty())
            done.notice = done.notice.isEmpty() ? refused : done.notice + QStringLiteral("\r") + refused;
        return done;
    } catch (const Failure& f) {
        // The scratch file went with its DurableFile.
        folder.forgetBackupScratch();
        logLine(QStringLiteral("CreateBackUp Exception : ") + f.reason);
        zz::BackupResult failed = zz::BackupResult::failure(f.reason, f.detail, f.error);
        failed.notice = notice.notice;
        return failed;
    }
}

// ---- reading ----

QString TBackupFile::EditionName(const QString& code)
{
    // Only these four codes have names; any other gives an empty text, by which CheckEdition
    // chooses its message.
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
    // Codes compare exactly; a known other edition is named to the user, an unknown code is told
    // it is no backup of this edition.
    if (code == m_code)
        return zz::BackupResult::success();
    const QString theirs = EditionName(code);
    const QString ours = EditionName(m_code);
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
    // Only major and minor must match: a backup of 2.1.5 is read by 2.1.3, one of 2.2.0 is not.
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
    // A replacement still unsettled may need its copies.
    if (QFileInfo::exists(m_dir + JournalName()))
        return;
    // Each extracted copy and every sidecar name DataFolder lists beside it are removed; a name
    // that is not there is passed over.
    for (const QString& f : m_files) {
        QFile::remove(extracted(f));
        for (const QString& s : zz::DataFolder::sidecars())
            QFile::remove(extracted(f) + s);
    }
    // Called with no result, so entries moved aside here are logged but not shown.
    clearCheckFolder(QStringLiteral("RemoveExtracted"));
}

void TBackupFile::RemoveRecordedScratch() const
{
    zz::DataFolder here = folder();
    // An empty record means no stopped backup left a recorded scratch file.
    const QString scratch = here.recordedBackupScratch();
    if (scratch.isEmpty())
        return;
    // Only what the record names as this program's scratch file goes: the
    // record is never a way to remove anything else.
    if (!isOwnBackupScratch(scratch, m_code, int(m_files.size())))
        logLine(QStringLiteral("RemoveLeftovers : the recorded scratch file \"") + scratch
                + QStringLiteral("\" is no backup scratch file of this program; it stays."));
    else if (::unlink(QFile::encodeName(scratch).constData()) == 0)
        logLine(QStringLiteral("RemoveLeftovers : removed the scratch file of a stopped backup \"") + scratch
                + QStringLiteral("\"."));
    // The record is dropped in every case, even when the file stayed or its unlink failed, so the
    // same name is not looked at again.
    here.forgetBackupScratch();
}

QString TBackupFile::RemoveLeftovers()
{
    zz::DataFolder folder = this->folder();
    // Strays are set aside before the leftovers go, so the removal never opens an entry of the
    // wrong kind.
    const QList<zz::DataFolder::MovedAside> moved = folder.setAsideStrays();
    for (const zz::DataFolder::MovedAside& m : moved)
        logLine(zz::movedAsideLogLine(QStringLiteral("RemoveLeftovers"), m));
    folder.removeLeftovers();
    RemoveRecordedScratch();
    // What could not be cleared was moved aside meanwhile: named as well.
    for (const zz::DataFolder::MovedAside& m : folder.movedAside().mid(moved.size()))
        logLine(zz::movedAsideLogLine(QStringLiteral("RemoveLeftovers"), m));
    // The user text covers everything this folder object moved aside, before and during the
    // removal.
    return zz::movedAsideText(folder.movedAside());
}

zz::BackupResult TBackupFile::ReadBackUp(const QString& path)
{
    zz::BackupResult notice;
    try {
        QFile in(path);
        // A failure to open names the backup itself as the file.
        if (!in.open(QIODevice::ReadOnly))
            raise(QStringLiteral("Cannot open file \"") + path + QStringLiteral("\". ") + in.errorString(),
                  systemError(path, in.errorString()), 0, path);
        // Nothing of the wrong kind where the restore's files go is opened.
        setAsideStrays(QStringLiteral("ReadBackUp"), &notice);
        // Refused while the restore journal exists, so copies an unsettled replacement relies on
        // are never overwritten by a new extraction.
        if (QFileInfo::exists(m_dir + JournalName()))
            raise(QStringLiteral("An earlier restore is not settled (") + JournalName() + QStringLiteral(")."));
        const QByteArray head = in.read(zz::ktb::HeaderSize);
        if (head.size() != zz::ktb::HeaderSize)
            raise(QStringLiteral("The backup file is too short."));
        const zz::ktb::Header h = zz::ktb::decodeHeader(head);
        // Edition and version refusals return their own notice and are not logged, unlike the
        // raised failures.
        if (zz::BackupResult r = CheckEdition(h.edition); !r)
            return r;
        if (zz::BackupResult r = CheckVersion(h.maj, h.min, h.rev); !r)
            return r;
        // The count must equal the edition's, and with the name check below each member appears
        // exactly once.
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
            // A size beyond the whole backup's length cannot be right; this also keeps the sum
            // below within the file's size per entry.
            if (e.FileSize < 0 || e.FileSize > in.size())
                raise(QStringLiteral("Impossible size of \"") + e.FileName + QStringLiteral("\"."));
            expected += e.FileSize;
            seen.insert(e.FileName);
            entries << e;
        }
        // Example: with header H, entry size E and two members of 100 and 50 bytes, the file must
        // be exactly H + 2E + 150 bytes long.
        if (in.size() != expected)
            raise(QStringLiteral("The backup is %1 bytes long, its directory accounts for %2.")
                      .arg(in.size())
                      .arg(expected));

        // Copies of an earlier failed attempt go first, so each member is written to a fresh file.
        removeExtracted();
        for (const TBKFileInfo& e : entries) {
            const QString copyPath = extracted(e.FileName);
            // Written whole under its own name: the one durable write, which
            // removes it again when it is not completed.
            zz::DurableFile durable(copyPath, copyPath);
            faultPoint("restore-extract", QStringLiteral("Cannot create"), copyPath);
            if (const int error = durable.open())
                raiseError(QStringLiteral("Cannot create"), copyPath, error);
            QFile& copy = durable.file();
            zz::Md5 md5;
            qint64 left = e.FileSize;
            char buf[CopyBlock];
            while (left > 0) {
                // Reads no more than is left of this member, so the next member's bytes are never
                // taken.
                const qint64 n = in.read(buf, qMin<qint64>(left, CopyBlock));
                if (n <= 0)
                    raiseMember(e.FileName, QStringLiteral("The backup ends inside \"") + e.FileName + QStringLiteral("\"."));
                md5.update(buf, std::size_t(n));
                faultPoint("restore-extract", QStringLiteral("Write error on"), copyPath);
                checkedWrite(QStringLiteral("Write error on"), copyPath, [&] { return copy.write(buf, n) == n; });
                left -= n;
            }
            // The copy replaces a live file later: it must be on the disk by then.
            if (const int error = durable.commit())
                raiseError(durable.failedStep() == zz::DurableFile::Flush ? QStringLiteral("Write error on")
                                                                          : QStringLiteral("Cannot sync"),
                           copyPath, error);
            // Compared after the copy is on the disk; the stored digest is lower-cased first, so
            // one kept in upper case also matches.
            if (md5.finishHex().toLatin1() != e.MD5.toLower())
                raiseMember(e.FileName, QStringLiteral("The digest of \"") + e.FileName + QStringLiteral("\" does not match."));
        }
        errno = 0;
        // The folder is synced once for all new copies; a failure with errno left at 0 is reported
        // as EIO.
        if (!zz::syncFolder(m_dir, nullptr))
            raiseError(QStringLiteral("Cannot sync"), m_dir, errno ? errno : EIO);

        // The copies must be sound databases of this build before anything is replaced.
        for (const TBKFileInfo& e : entries) {
            const QString copyPath = extracted(e.FileName);
            QFile f(copyPath);
            // The first 16 bytes must be SQLite's header text with its closing zero byte before
            // any SQLite open is tried.
            if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16))
                raiseMember(e.FileName, QStringLiteral("\"") + e.FileName + QStringLiteral("\" is not an SQLite database."));
            f.close();
            // Full integrity check of the copy, then the layout check: each shipped table must be
            // a plain table with at least the shipped columns.
            const QString check = CheckDatabase(copyPath, false);
            if (check != QLatin1String("ok"))
                raiseMember(e.FileName, QStringLiteral("Integrity check of \"") + e.FileName + QStringLiteral("\": ") + check);
            // A sound database of another layout would replace the live file
            // and leave the program unable to start.
            const QString layout = checkMember(e.FileName, copyPath);
            if (!layout.isEmpty())
                raiseMember(e.FileName, layout, e.FileName + QStringLiteral(": ") + layout);
        }
        // Only the rows go on: each copy is made afresh from the layout.
        if (const int e = makeCheckFolder(QStringLiteral("ReadBackUp"), &notice))
            raiseError(QStringLiteral("Cannot create"), checkFolder(), e);
        for (const TBKFileInfo& e : entries) {
            faultPoint("restore-check", QStringLiteral("Cannot create"), checkFolder() + e.FileName);
            // The rebuilt file in the check folder takes only the rows; the extracted member is
            // then removed and the rebuilt file renamed to its name, so later steps find it there.
            const QString made = rebuildMember(e.FileName, extracted(e.FileName));
            if (!made.isEmpty())
                raiseMember(e.FileName, made, e.FileName + QStringLiteral(": ") + made);
            QFile::remove(extracted(e.FileName));
            faultPoint("restore-check", QStringLiteral("Cannot move"), checkFolder() + e.FileName);
            if (!renameFile(checkFolder() + e.FileName, extracted(e.FileName)))
                raiseError(QStringLiteral("Cannot move"), checkFolder() + e.FileName, errno ? errno : EIO);
        }
        clearCheckFolder(QStringLiteral("ReadBackUp"), &notice);
        errno = 0;
        if (!zz::syncFolder(m_dir, nullptr))
            raiseError(QStringLiteral("Cannot sync"), m_dir, errno ? errno : EIO);
        zz::BackupResult done = zz::BackupResult::success();
        done.notice = notice.notice;
        return done;
    } catch (const Failure& f) {
        // Any failure removes the extracted copies, except while a restore journal exists, when
        // removeExtracted keeps them.
        removeExtracted();
        logLine(QStringLiteral("ReadBackUp Exception : ") + f.reason);
        zz::BackupResult failed = zz::BackupResult::failure(f.reason, f.detail, f.error);
        // The backup itself, unless one of its members or a file written failed.
        failed.file = f.file.isEmpty() ? path : f.file;
        return failed;
    }
}

QString TBackupFile::CheckDatabase(const QString& path, bool quick, const std::function<void()>& pulse)
{
    // Callers take only the text "ok" as a sound file and log any other answer.
    return zz::db::checkFile(path, quick, pulse);
}

QString TBackupFile::checkMember(const QString& file, const QString& copyPath) const
{
    const QString named = QStringLiteral("\"") + file + QStringLiteral("\" ");
    const auto layout = m_layout.constFind(file);
    // A file without a shipped layout, or whose layout lists no table, is not accepted as a
    // member.
    if (layout == m_layout.constEnd() || layout->isEmpty())
        return named + QStringLiteral("is no data file of this program");
    std::unique_ptr<zz::db::Connection> copy;
    try {
        // Any failure to open or query the copy comes out through the catch below as one "cannot
        // be read" line.
        copy = zz::db::ConnectionFactory::openPlain(copyPath, true);
        for (const zz::backup::TableLayout& t : *layout) {
            // The program reads and writes it as a table: a view (or a table
            // of a module it does not load) stands for none.
            const zz::db::RowSet kind = copy->query(
                QStringLiteral("SELECT type, rootpage FROM sqlite_master WHERE name = ?1 COLLATE NOCASE "
                               "AND type IN ('table', 'view');"),
                {t.name});
            // Names are matched without case; a missing table refuses the member.
            if (kind.count() == 0)
                return named + QStringLiteral("has no table ") + t.name;
            if (kind.toText(0, QStringLiteral("type")) != QLatin1String("table"))
                return named + QStringLiteral("holds ") + t.name + QStringLiteral(" as a view, not a table");
            // A virtual table keeps no rows of its own (no root page),
            // whatever its statement's text looks like.
            if (kind.toInt(0, QStringLiteral("rootpage")) <= 0)
                return named + QStringLiteral("holds ") + t.name + QStringLiteral(" as a virtual table");
            const zz::db::RowSet cols = copy->query(QStringLiteral("SELECT name, \"notnull\", dflt_value "
                                                                   "FROM pragma_table_info(?1);"),
                                                    {t.name});
            QStringList have;
            for (int i = 0; i < cols.count(); ++i)
                have << cols.toText(i, QStringLiteral("name"));
            for (const QString& c : t.columns)
                if (!have.contains(c, Qt::CaseInsensitive))
                    return named + QStringLiteral("has no column ") + t.name + QLatin1Char('.') + c;
            // A column of its own is kept, unless the program's writes,
            // which name only its columns, could never fill it.
            for (int i = 0; i < cols.count(); ++i)
                if (!t.columns.contains(have[i], Qt::CaseInsensitive) && cols.value(i, 1).toInt() != 0
                    && cols.value(i, 2).isNull())
                    return named + QStringLiteral("has a column the program cannot fill: ") + t.name
                        + QLatin1Char('.') + have[i];
        }
    } catch (const std::exception& ex) {
        return named + QStringLiteral("cannot be read: ") + QString::fromUtf8(ex.what());
    }
    return {};
}

QString TBackupFile::rebuildMember(const QString& file, const QString& memberPath) const
{
    const QString named = QStringLiteral("\"") + file + QStringLiteral("\" ");
    // The shipped statements for file; none means the file is not one of the program's.
    const QStringList statements = m_schema.value(file);
    if (statements.isEmpty())
        return named + QStringLiteral("is no data file of this program");
    // Built in the check folder under the member's own name, which ReadBackUp later renames over
    // the extracted copy.
    const QString fresh = checkFolder() + file;
    try {
        {
            auto con = zz::db::ConnectionFactory::createNew(fresh);
            // A scratch file until it is whole: it is synced once at the end,
            // and a failure throws it away.
            con->query(QStringLiteral("PRAGMA journal_mode = OFF"));
            con->execute(QStringLiteral("PRAGMA synchronous = OFF"));
            // Nothing of the member's schema may run while its rows are read.
            con->execute(QStringLiteral("PRAGMA trusted_schema = OFF"));
            // The member is only read through ATTACH, so nothing but its rows reaches the fresh
            // file.
            con->execute(QStringLiteral("ATTACH DATABASE ?1 AS member"), {memberPath});
            QString table;
            try {
                // Schema statements and inserts run in one transaction; an exception leaves it
                // uncommitted.
                zz::db::Transaction t(*con);
                for (const QString& sql : statements)
                    con->execute(sql);
                for (const zz::backup::TableLayout& tl : m_layout.value(file)) {
                    // table names the table whose rows were being taken, for the error; while it
                    // is empty the schema statements failed and their own error is thrown on.
                    table = tl.name;
                    // A name longer than the program writes is cut to it.
                    const QList<zz::foreign::ForeignField> fields = zz::foreign::dataFileFields(tl.name);
                    QStringList cols, values;
                    for (const QString& c : tl.columns) {
                        const QString col = zz::db::quoteIdent(c);
                        cols << col;
                        const auto f = std::find_if(fields.cbegin(), fields.cend(), [&](const zz::foreign::ForeignField& ff) {
                            return ff.cut && ff.name.compare(c, Qt::CaseInsensitive) == 0;
                        });
                        // A cut field has its value trimmed to the bound's upper limit: with a
                        // limit of 20, a 25-character name keeps its first 20 characters.
                        values << (f == fields.cend() ? col
                                                      : QStringLiteral("CASE WHEN length(%1) > %2 THEN substr(%1, 1, %2) "
                                                                       "ELSE %1 END")
                                                            .arg(col)
                                                            .arg(qint64(f->bound.hi)));
                    }
                    // Columns are named on both sides, so extra member columns stay behind and
                    // their order in the member does not matter; rows go in rowid order.
                    con->execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM member.%1 ORDER BY rowid")
                                     .arg(zz::db::quoteIdent(tl.name), cols.join(QStringLiteral(", ")),
                                          values.join(QStringLiteral(", "))));
                }
                t.commit();
            } catch (const std::exception& ex) {
                // The member is detached before the error is thrown on, so the connection lets go
                // of it.
                con->execute(QStringLiteral("DETACH DATABASE member"));
                if (table.isEmpty())
                    throw;
                throw zz::db::DbError(QStringLiteral("the rows of ") + table + QStringLiteral(" cannot be taken: ")
                                      + QString::fromUtf8(ex.what()));
            }
            con->execute(QStringLiteral("DETACH DATABASE member"));
        }
        // The connection's block has closed by now; a failed sync discards the file like any other
        // failure.
        if (!zz::syncFile(fresh))
            throw zz::db::DbError(QStringLiteral("cannot sync ") + fresh);
    } catch (const std::exception& ex) {
        // The fresh file and its journal are removed, leaving the extracted member as it was.
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        return named + QStringLiteral("cannot be restored: ") + QString::fromUtf8(ex.what());
    }
    return {};
}

QString TBackupFile::valueOutOfBound(const QString& folder) const
{
    // Only the first finding, asked for with a limit of one; empty when every value is within its
    // bound.
    const QList<OutOfBound> first = valuesOutOfBound(folder, 1);
    return first.isEmpty() ? QString() : first.first().line;
}

QList<TBackupFile::OutOfBound> TBackupFile::valuesOutOfBound(const QString& folder, int limit) const
{
    QList<OutOfBound> out;
    namespace fv = zz::foreign;
    // The columns of every compiled nutrient, used below to tell a food table.
    QStringList nutrients;
    for (const zz::CompiledNutrient& n : zz::compiledNutrients())
        nutrients << n.column;
    for (const QString& f : m_files) {
        const QList<zz::backup::TableLayout> tables = m_layout.value(f);
        // In the file of the reference-intake properties every table the
        // bounds do not name is one property's reference intakes.
        const bool intakes = std::any_of(tables.cbegin(), tables.cend(), [](const zz::backup::TableLayout& t) {
            return t.name.compare(QLatin1String("IBNutritionPropertysBase"), Qt::CaseInsensitive) == 0;
        });
        std::unique_ptr<zz::db::Connection> con;
        for (const zz::backup::TableLayout& t : tables) {
            QList<fv::ForeignField> fields = fv::dataFileFields(t.name);
            // A table with no fields of its own in that file takes the fields shared by the intake
            // tables.
            if (fields.isEmpty() && intakes)
                fields = fv::dataFileFields(fv::kIntakeTables);
            // Each column of the layout with its field and its test.
            struct Check {
                QString column;
                fv::ForeignField field;
                QString within;
            };
            QList<Check> checks;
            for (const QString& c : t.columns) {
                const auto it = std::find_if(fields.cbegin(), fields.cend(), [&](const fv::ForeignField& ff) {
                    return ff.name.compare(c, Qt::CaseInsensitive) == 0;
                });
                // A name is cut by the restore, never refused.
                if (it == fields.cend() || it->stored == fv::Stored::Key || it->cut)
                    continue;
                // Key columns and columns with no known field are not checked at all.
                const QString col = zz::db::quoteIdent(c);
                checks.append({c, *it,
                               it->IsText() ? it->bound.sql(QStringLiteral("length(%1)").arg(col))
                                            : it->bound.sqlAsRead(col)});
            }
            if (checks.isEmpty())
                continue;
            if (!con)
                con = zz::db::ConnectionFactory::openPlain(folder + f, true);
            const QString table = zz::db::quoteIdent(t.name);
            // One pass over the table; only a row that fails is looked into.
            QStringList all;
            for (const Check& c : std::as_const(checks))
                all << c.within;
            // One query finds rows failing any condition; the limit asks for no more than still
            // fits, e.g. a limit of 6 with 2 found asks for 4.
            const zz::db::RowSet bad = con->query(QStringLiteral("SELECT rowid FROM %1 WHERE NOT (%2) LIMIT %3")
                                                      .arg(table, all.join(QStringLiteral(" AND ")))
                                                      .arg(limit - out.size()));
            for (int b = 0; b < bad.count(); ++b) {
            const QVariant rowid = bad.value(b, 0);
            // The food tables hold a value per nutrient; another table may
            // share a name with one (a reference-intake table's energy).
            const bool food = std::all_of(nutrients.cbegin(), nutrients.cend(), [&](const QString& n) {
                return t.columns.contains(n, Qt::CaseInsensitive);
            });
            for (const Check& c : std::as_const(checks)) {
                const QString col = zz::db::quoteIdent(c.column);
                // Each check is run again on this row alone; the first it fails is reported and
                // the break ends the row, so a row gives at most one finding.
                const zz::db::RowSet v = con->query(
                    QStringLiteral("SELECT typeof(%1), CAST(%1 AS REAL), length(%1), CASE typeof(%1) WHEN 'blob' "
                                   "THEN hex(substr(%1, 1, 20)) ELSE substr(%1, 1, 40) END, %2 FROM %3 "
                                   "WHERE rowid = ?1 AND NOT %4")
                        .arg(col, fv::sqlStartsWithNumber(col), table, c.within),
                    {rowid});
                if (v.count() == 0)
                    continue;
                const QString type = v.value(0, 0).toString();
                const QString read = QString::number(v.value(0, 1).toDouble(), 'g', 17);
                const qint64 length = v.value(0, 2).toLongLong();
                const bool blob = type == QLatin1String("blob");
                // A text or a blob as it is held, its start only.
                const QString held = (blob ? QStringLiteral("x'") : QStringLiteral("'")) + v.value(0, 3).toString()
                    + (length > (blob ? 20 : 40) ? QStringLiteral("...'") : QStringLiteral("'"));
                QString what, value;
                if (c.field.IsText()) {
                    what = QStringLiteral("a text longer than its field");
                    value = held + QStringLiteral(" (%1 %2, at most %3)")
                                       .arg(length)
                                       .arg(blob ? QStringLiteral("bytes") : QStringLiteral("characters"))
                                       .arg(qint64(c.field.bound.hi));
                } else {
                    const bool number = type == QLatin1String("integer") || type == QLatin1String("real");
                    // A non-number that still starts with a number is reported as beyond its bound
                    // with the value read from it; anything else as no number at all.
                    if (number || v.value(0, 4).toInt() != 0)
                        what = food && nutrients.contains(c.column, Qt::CaseInsensitive)
                            ? QStringLiteral("a nutrient value beyond its bound")
                            : QStringLiteral("a value beyond its bound");
                    else
                        what = QStringLiteral("no number where a number belongs");
                    value = number ? read
                        : v.value(0, 4).toInt() != 0 ? held + QStringLiteral(" (read as ") + read + QLatin1Char(')')
                                                      : held;
                }
                // Each finding has a log line and the user's words; a text field's value is shown
                // as its length in characters.
                out.append({QStringLiteral("\"") + f + QStringLiteral("\" holds ") + what + QStringLiteral(" in ")
                                + t.name + QStringLiteral(": ") + c.column + QStringLiteral(" = ") + value,
                            zz::backup::refusedRowText(*con, t.name, c.column, rowid,
                                                       c.field.IsText() ? QStringLiteral("%1文字").arg(length)
                                                       : type == QLatin1String("integer") || type == QLatin1String("real")
                                                           ? read
                                                           : held)});
                break;
            }
            }
            // Stops once the limit is reached, keeping the findings in file and table order.
            if (out.size() >= limit)
                return out;
        }
        // A diary's ingredient row belongs to its dish in the dish's meal: a
        // row of another meal under the dish is one the next save of the
        // day drops.
        const auto has = [&](const char* name) {
            return std::any_of(tables.cbegin(), tables.cend(), [&](const zz::backup::TableLayout& t) {
                return t.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
            });
        };
        if (has("D_Ry") && has("D_Ry_s")) {
            if (!con)
                con = zz::db::ConnectionFactory::openPlain(folder + f, true);
            // Finds ingredient rows whose dish (same Diary and Ko, Code = Ry) exists only under
            // other meals; dish lists those dish rows' meals joined by commas.
            const zz::db::RowSet off = con->query(
                QStringLiteral("SELECT s.rowid, s.Meal, (SELECT group_concat(r.Meal) FROM D_Ry r WHERE r.Diary = s.Diary "
                               "AND r.Ko = s.Ko AND r.Code = s.Ry) AS dish FROM D_Ry_s s WHERE EXISTS (SELECT 1 FROM D_Ry r "
                               "WHERE r.Diary = s.Diary AND r.Ko = s.Ko AND r.Code = s.Ry) AND NOT EXISTS (SELECT 1 FROM D_Ry r "
                               "WHERE r.Diary = s.Diary AND r.Ko = s.Ko AND r.Code = s.Ry AND r.Meal = s.Meal) LIMIT %1")
                    .arg(limit - out.size()));
            for (int i = 0; i < off.count(); ++i) {
                const QString meal = off.value(i, 1).toString(), dish = off.value(i, 2).toString();
                out.append({QStringLiteral("\"") + f + QStringLiteral("\" holds a row of another meal than its dish's in "
                                                                    "D_Ry_s: Meal = ")
                                + meal + QStringLiteral(" (the dish's: ") + dish + QLatin1Char(')'),
                            zz::backup::refusedRowText(*con, QStringLiteral("D_Ry_s"), QStringLiteral("Meal"),
                                                       off.value(i, 0), meal + QStringLiteral("（料理は ") + dish
                                                           + QStringLiteral("）"))});
            }
            if (out.size() >= limit)
                return out;
        }
    }
    return out;
}

QString TBackupFile::refusalLines(const QList<OutOfBound>& refused)
{
    QStringList lines;
    // Shows at most kShownRefusals rows and a closing "others" line when there are more; callers
    // ask for one more than is shown so that they can tell.
    for (qsizetype i = 0; i < refused.size() && i < kShownRefusals; ++i)
        lines << refused[i].words;
    if (refused.size() > kShownRefusals)
        lines << QStringLiteral("ほか");
    return lines.join(QStringLiteral("\r"));
}

QString TBackupFile::refusedByRestore(const QString& folder) const
{
    QList<OutOfBound> refused;
    try {
        // A failure to read the values is logged and gives no notice, so the backup still counts
        // as made.
        refused = valuesOutOfBound(folder, kShownRefusals + 1);
    } catch (const std::exception& ex) {
        logLine(QStringLiteral("CreateBackUp : the values cannot be checked: ") + QString::fromUtf8(ex.what()));
        return {};
    }
    if (refused.isEmpty())
        return {};
    for (const OutOfBound& r : std::as_const(refused))
        logLine(QStringLiteral("CreateBackUp : ") + r.line);
    return QStringLiteral("次の値は入力できる範囲を外れているため、このバックアップは読み込むことができません。\r"
                          "値を直してから、もう一度バックアップを作成してください。\r")
        + refusalLines(refused);
}

zz::BackupResult TBackupFile::CheckRestoredSet()
{
    const QString checkDir = checkFolder();
    QStringList moved;
    // Renames each member moved so far back to its extracted name and reports whether every rename
    // worked; the list is emptied, so a second call does nothing.
    const auto putBack = [&] {
        bool all = true;
        for (const QString& f : std::as_const(moved))
            all = renameFile(checkDir + f, extracted(f)) && all;
        moved.clear();
        return all;
    };
    zz::BackupResult notice;
    try {
        const zz::backup::RestoredSetCheck* startup = m_check;
        // Without a start-up check the set cannot be judged, so nothing is moved.
        if (!startup)
            raise(QStringLiteral("The restored set cannot be checked: no start-up check."));
        setAsideStrays(QStringLiteral("CheckRestoredSet"), &notice);
        if (const int e = makeCheckFolder(QStringLiteral("CheckRestoredSet"), &notice))
            raiseError(QStringLiteral("Cannot create"), checkDir, e);
        for (const QString& f : m_files) {
            faultPoint("restore-check", QStringLiteral("Cannot move"), extracted(f));
            // Each member is listed as it moves, so a failure part-way puts back exactly those.
            if (!renameFile(extracted(f), checkDir + f))
                raiseError(QStringLiteral("Cannot move"), extracted(f), errno ? errno : EIO);
            moved << f;
        }
        // What start-up starts from besides the data files, as they are here.
        for (const QString& f : std::as_const(m_names.neededFiles))
            if (!QFile::copy(m_dir + f, checkDir + f))
                raise(QStringLiteral("Cannot copy \"") + m_dir + f + QStringLiteral("\" for the check."));
        faultPoint("restore-check", QStringLiteral("Cannot check"), checkDir);
        // The start-up check runs on the check folder as on a data folder, with this program's
        // paths and password; an empty answer means it passed.
        QString wrong = startup->check(checkDir, m_self, m_exe, m_pwd);
        QString words; // what the user is shown of it, when in the user's words
        if (wrong.isEmpty()) {
            try {
                // Only a set that passed the start-up check is searched for values out of bound.
                const QList<OutOfBound> refused = valuesOutOfBound(checkDir, kShownRefusals + 1);
                if (!refused.isEmpty()) {
                    wrong = refused.first().line;
                    words = QStringLiteral("次の値は入力できる範囲を外れています。\r") + refusalLines(refused);
                }
            } catch (const std::exception& ex) {
                wrong = QStringLiteral("The restored set cannot be read: ") + QString::fromUtf8(ex.what());
            }
        }
        if (!wrong.isEmpty())
            throw Failure{wrong, words.isEmpty() ? wrong : words, 0, QString(), words};
        faultPoint("restore-check", QStringLiteral("Cannot move"), checkDir);
        if (!putBack())
            raiseError(QStringLiteral("Cannot move"), checkDir, errno ? errno : EIO);
        clearCheckFolder(QStringLiteral("CheckRestoredSet"), &notice);
        errno = 0;
        if (!zz::syncFolder(m_dir, nullptr))
            raiseError(QStringLiteral("Cannot sync"), m_dir, errno ? errno : EIO);
        zz::BackupResult done = zz::BackupResult::success();
        done.notice = notice.notice;
        return done;
    } catch (const Failure& f) {
        // The members go back to their extracted names first, so removeExtracted can find and
        // delete them.
        putBack();
        removeExtracted();
        logLine(QStringLiteral("CheckRestoredSet Exception : ") + f.reason);
        zz::BackupResult failed = zz::BackupResult::failure(f.reason, f.detail, f.error);
        failed.file = f.file;
        failed.words = f.words;
        failed.notice = notice.notice;
        return failed;
    }
}

zz::BackupResult TBackupFile::ReplaceDataFiles()
{
    // DataFolder does the swap; a failed result carries the reason, detail and error handed to the
    // caller.
    const zz::DataFolder::Settled replaced = folder().replaceWithRestored();
    if (!replaced) {
        logLine(QStringLiteral("ReplaceDataFiles Exception : ") + replaced.reason);
        return zz::BackupResult::failure(replaced.reason, replaced.detail, replaced.error);
    }
    // Files met damaged are replaced: the data files can be written again.
    zz::db::holdDataWrites(false);
    // Notes of the replacement are logged but do not turn it into a failure.
    for (const QString& note : replaced.notes)
        logLine(QStringLiteral("ReplaceDataFiles Exception : ") + note);
    return zz::BackupResult::success();
}
