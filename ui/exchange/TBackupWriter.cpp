/*
 * Writes the ".KTB" backup and owns its byte layout. The encode and decode functions use fixed
 * offsets: edition in bytes 0–2, major, minor and revision in 3–5, count at 8; an entry holds the
 * name in bytes 0–255, the size at 256 and the digest at 264 (256 + 8 + 32 = 296). CreateBackUp
 * writes the header with a zeroed directory, streams each file through AddFiletoBK, which hashes
 * as it copies, then seeks back to fill the directory and commits. installBackupWriter hooks this
 * into the central object behind a transaction check, and ExitBackup drives it from a save dialog.
 */
#include "ui/exchange/TBackupWriter.h"

#include "ui/shell/WindowHost.h"
#include "core/MD5.h"
#include "core/MsgDialogs.h"
#include "core/TZezozida.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace {

// Writes the size lowest bytes of value, least significant first; 0x0102 with size 4 gives 02 01
// 00 00.
void putLE(QByteArray& b, int offset, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        b[offset + i] = char((value >> (8 * i)) & 0xff);
}

// The quint8 cast keeps a byte above 0x7F from being sign-extended through char.
quint64 getLE(const QByteArray& b, int offset, int size)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v |= quint64(quint8(b[offset + i])) << (8 * i);
    return v;
}

constexpr int CopyBlock = 1024;

} // namespace

namespace zz::ktb {

QByteArray encodeHeader(const Header& h)
{
    // Bytes 6 and 7 stay zero. The edition is cut to three Latin-1 bytes, and a shorter code
    // leaves zeros behind it.
    QByteArray b(HeaderSize, '\0');
    const QByteArray code = h.edition.toLatin1().left(3);
    for (int i = 0; i < code.size(); ++i)
        b[i] = code[i];
    // Only the low byte of each version number is stored; 300 would be written as 44.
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
    // The count is read unsigned and then cast, so a stored value above 0x7FFFFFFF comes out
    // negative.
    h.count = qint32(quint32(getLE(b, 8, 4)));
    return h;
}

QByteArray encodeEntry(const TBKFileInfo& e)
{
    QByteArray b(EntrySize, '\0');
    // Names longer than 256 bytes are cut; shorter ones stay NUL-padded, and decodeEntry stops at
    // the first NUL.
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
    // A name that fills all 256 bytes has no NUL and is kept whole.
    const int nul = name.indexOf('\0');
    if (nul >= 0)
        name.truncate(nul);
    e.FileName = QString::fromLatin1(name);
    e.FileSize = qint64(getLE(b, NameSize, 8));
    e.MD5 = b.mid(NameSize + 8, DigestSize);
    return e;
}

} // namespace zz::ktb

TBackupWriter::TBackupWriter(const QString& dbDir, const QString& editionCode, int maj, int min, int rev,
                             const QStringList& files)
    : m_dir(dbDir.endsWith(QLatin1Char('/')) ? dbDir : dbDir + QLatin1Char('/'))
    , m_code(editionCode)
    , m_maj(maj)
    , m_min(min)
    , m_rev(rev)
    , m_files(files)
{
}

TBackupWriter::TBackupWriter(const TZezozida& z)
    : TBackupWriter(z.DBDirectry(), z.ProgramCode(), z.Maj(), z.Min(), z.Rev(), z.DBFiles())
{
}

// Each failure is recorded for lastError, shown to the user and logged with the step it happened
// in.
void TBackupWriter::fail(const char* where, const QString& message)
{
    m_error = message;
    MsgWarning(message, zz::mbOK, zz::mbOK);
    TZezozida::log(QString::fromLatin1(where) + QStringLiteral(" Exception : ") + message);
}

// Reads until read returns 0. The size is counted from the bytes actually copied, so size and
// digest describe exactly the payload written.
bool TBackupWriter::AddFiletoBK(const QString& path, TBKFileInfo& entry, QIODevice& out)
{
    try {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error(("Cannot open file \"" + path + "\". " + in.errorString()).toStdString());
        zz::Md5 md5;
        qint64 total = 0;
        char buf[CopyBlock];
        for (;;) {
            const qint64 n = in.read(buf, sizeof buf);
            if (n < 0)
                throw std::runtime_error(("Read error on \"" + path + "\". " + in.errorString()).toStdString());
            if (n == 0)
                break;
            md5.update(buf, std::size_t(n));
            if (out.write(buf, n) != n)
                throw std::runtime_error(("Write error. " + out.errorString()).toStdString());
            total += n;
        }
        entry.FileSize = total;
        entry.MD5 = md5.finishHex().toLatin1();
        return true;
    } catch (const std::exception& e) {
        fail("AddFiletoBK", QString::fromUtf8(e.what()));
        return false;
    }
}

bool TBackupWriter::CreateBackUp(const QString& targetPath)
{
    m_error.clear();
    try {
        // An empty file list would produce a backup that no reader of this edition accepts, so it
        // is refused.
        if (m_files.isEmpty())
            throw std::runtime_error("No data files for edition " + m_code.toStdString());
        // QSaveFile writes a temporary file in the target's folder and renames
        // it over the target on commit; without commit the target is untouched.
        QSaveFile out(targetPath);
        // With the fallback off, QSaveFile fails instead of writing straight into the target when
        // it cannot create its temporary file.
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error(("Cannot create \"" + targetPath + "\". " + out.errorString()).toStdString());

        zz::ktb::Header h{m_code, m_maj, m_min, m_rev, qint32(m_files.size())};
        // Offset of the first payload; for three files it is 12 + 3 × 296 = 900.
        const qint64 dataStart = zz::ktb::HeaderSize + qint64(zz::ktb::EntrySize) * m_files.size();
        // The directory is written once the sizes and digests are known.
        QByteArray prefix = zz::ktb::encodeHeader(h);
        // Zeros hold the directory's place until the sizes and digests are known.
        prefix.append(QByteArray(dataStart - zz::ktb::HeaderSize, '\0'));
        if (out.write(prefix) != prefix.size())
            throw std::runtime_error(("Write error. " + out.errorString()).toStdString());

        QByteArray directory;
        for (const QString& f : m_files) {
            TBKFileInfo entry;
            if (!AddFiletoBK(m_dir + f, entry, out)) {
                // AddFiletoBK has already warned, so this returns instead of throwing, which
                // avoids a second warning; cancelWriting discards the temporary file.
                out.cancelWriting();
                return false;
            }
            entry.FileName = QFileInfo(f).fileName();
            directory.append(zz::ktb::encodeEntry(entry));
        }
        // The directory is exactly count × 296 bytes, so overwriting it from offset 12 leaves the
        // payloads intact.
        if (!out.seek(zz::ktb::HeaderSize) || out.write(directory) != directory.size())
            throw std::runtime_error(("Write error. " + out.errorString()).toStdString());
        if (!out.commit())
            throw std::runtime_error(("Cannot complete \"" + targetPath + "\". " + out.errorString()).toStdString());
        return true;
    } catch (const std::exception& e) {
        fail("CreateBackUp", QString::fromUtf8(e.what()));
        return false;
    }
}

namespace zz {

void installBackupWriter(TZezozida& z)
{
    TZezozida* zp = &z;
    // The function keeps a pointer to z, so z must outlive it.
    z.setBackupWriter([zp](const QString& target) {
        TBackupWriter w(*zp);
        // A write in progress could leave the files between two states.
        if (zp->RWCon() && zp->RWCon()->inTransaction()) {
            const QString msg = QStringLiteral("The database is in use (open transaction).");
            MsgWarning(msg, zz::mbOK, zz::mbOK);
            TZezozida::log(QStringLiteral("CreateBackUp Exception : ") + msg);
            return false;
        }
        return w.CreateBackUp(target);
    });
}

QString backupFileName(const QString& chosen)
{
    // The check is case-sensitive: "a.ktb" becomes "a.ktb.KTB".
    if (chosen.endsWith(QLatin1String(".KTB")))
        return chosen;
    return chosen + QStringLiteral(".KTB");
}

// Returns false without a dialog when there is no central object; CloseDummy runs before the
// backup is written.
bool ExitBackup(QWidget* parent)
{
    if (!Zezozida)
        return false;
    const QString title = QStringLiteral("バックアップ作成");
    const QString filter = QStringLiteral("バックアップファイル(*.KTB)");
    const QString chosen = chooseSaveFile(parent, title, filter);
    if (chosen.isEmpty())
        return false;
    Zezozida->CloseDummy();
    if (Zezozida->CreateBackUp(backupFileName(chosen))) {
        MsgInfo(QStringLiteral("バックアップの作成が完了しました。"), mbOK, mbOK);
        return true;
    }
    MsgWarning(QStringLiteral("バックアップ作業中にエラーが発生しました。"), mbOK, mbOK);
    return false;
}

} // namespace zz
