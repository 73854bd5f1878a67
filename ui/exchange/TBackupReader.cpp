/*
 * Restores the data databases from a ".KTB" backup in two stages. ReadBackUp reads the header,
 * refuses a foreign edition or a different major or minor version with a warning, and validates
 * the directory against the edition's file list. It then streams each payload into an extracted
 * copy (name + "2") while hashing it, and finally checks each copy's SQLite header and integrity.
 * ReplaceDataFiles, used after a successful ReadBackUp, renames the live files to ".old" and the
 * copies into their place, and undoes the renames on failure. Inside ReadBackUp every error
 * travels as std::runtime_error to one catch, which records m_error, deletes the copies and logs.
 */
#include "ui/exchange/TBackupReader.h"

#include "core/MD5.h"
#include "core/MsgDialogs.h"
#include "ui/exchange/TBackupWriter.h"
#include "core/TZezozida.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QSet>

#include <cstdio>
#include <stdexcept>

namespace {

// Bytes read per step when a payload is copied; the buffer lives on the stack.
constexpr int CopyBlock = 1024;

// Every check in ReadBackUp leaves through this throw, so its single catch does the recording,
// cleanup and logging for all of them.
[[noreturn]] void raise(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

// dbDir is made to end with '/' so that m_dir + name forms a path directly; "/data" becomes
// "/data/".
TBackupReader::TBackupReader(const QString& dbDir, const QString& editionCode, int maj, int min, int rev,
                             const QStringList& files)
    : m_dir(dbDir.endsWith(QLatin1Char('/')) ? dbDir : dbDir + QLatin1Char('/'))
    , m_code(editionCode)
    , m_maj(maj)
    , m_min(min)
    , m_rev(rev)
    , m_files(files)
{
}

TBackupReader::TBackupReader(const TZezozida& z)
    : TBackupReader(z.DBDirectry(), z.ProgramCode(), z.Maj(), z.Min(), z.Rev(), z.DBFiles())
{
}

// Any code other than the four listed, including an empty one, gives an empty string; CheckEdition
// uses that to choose its message.
QString TBackupReader::EditionName(const QString& code)
{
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

// When the file's code is known, the warning names both editions; otherwise it says only that the
// file is not this edition's backup. "\r" breaks the message into two lines.
bool TBackupReader::CheckEdition(const QString& code)
{
    if (code == m_code)
        return true;
    const QString theirs = EditionName(code);
    const QString ours = EditionName(m_code);
    if (!theirs.isEmpty())
        MsgWarning(QStringLiteral("このファイルは「") + theirs + QStringLiteral("」のバックアップファイルです。")
                   + QStringLiteral("\r") + QStringLiteral("本ソフトウェア「") + ours
                   + QStringLiteral("」へ読み込む事は出来ません。"));
    else
        MsgWarning(QStringLiteral("このファイルは「") + ours + QStringLiteral("」の") + QStringLiteral("\r")
                   + QStringLiteral("バックアップファイルではありません。"));
    return false;
}

bool TBackupReader::CheckVersion(int maj, int min, int rev)
{
    if (maj == m_maj && min == m_min)
        return true;
    MsgWarning(QStringLiteral("このファイルはバージョン") + QString::number(maj) + QLatin1Char('.')
               + QString::number(min) + QLatin1Char('.') + QString::number(rev)
               + QStringLiteral("のバックアップファイルです。") + QStringLiteral("\r")
               + QStringLiteral("本バージョンでは読み込むことが出来ません。"));
    return false;
}

// QFile::remove on a missing file only returns false, so this runs freely both before and after
// extraction.
void TBackupReader::removeExtracted()
{
    for (const QString& f : m_files)
        QFile::remove(extracted(f));
}

void TBackupReader::RemoveLeftovers()
{
    removeExtracted();
    QFile::remove(m_dir + QStringLiteral("Temp.KBK"));
}

bool TBackupReader::ReadBackUp(const QString& path)
{
    // Cleared first so that lastError describes only this call.
    m_error.clear();
    try {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            raise(QStringLiteral("Cannot open file \"") + path + QStringLiteral("\". ") + in.errorString());
        const QByteArray head = in.read(zz::ktb::HeaderSize);
        if (head.size() != zz::ktb::HeaderSize)
            raise(QStringLiteral("The backup file is too short."));
        const zz::ktb::Header h = zz::ktb::decodeHeader(head);
        // Edition and version refusals have already shown their warning and return before this
        // call writes any copy, so nothing needs removing.
        if (!CheckEdition(h.edition)) {
            m_error = QStringLiteral("Edition ") + h.edition;
            return false;
        }
        if (!CheckVersion(h.maj, h.min, h.rev)) {
            m_error = QStringLiteral("Version %1.%2.%3").arg(h.maj).arg(h.min).arg(h.rev);
            return false;
        }
        // Together with the uniqueness check below, an equal count means every edition file
        // appears exactly once.
        if (h.count != m_files.size())
            raise(QStringLiteral("The backup holds %1 files, the edition %2.").arg(h.count).arg(m_files.size()));

        QList<TBKFileInfo> entries;
        QSet<QString> seen;
        for (int i = 0; i < h.count; ++i) {
            const QByteArray raw = in.read(zz::ktb::EntrySize);
            if (raw.size() != zz::ktb::EntrySize)
                raise(QStringLiteral("The backup's directory is incomplete."));
            TBKFileInfo e = zz::ktb::decodeEntry(raw);
            // Only the edition's own names, each once: nothing else is written.
            if (!m_files.contains(e.FileName) || seen.contains(e.FileName))
                raise(QStringLiteral("Unexpected entry \"") + e.FileName + QStringLiteral("\" in the backup."));
            // FileSize is read from an unsigned 8-byte field, so a stored value above the qint64
            // range comes out negative and is refused here.
            if (e.FileSize < 0)
                raise(QStringLiteral("Negative size of \"") + e.FileName + QStringLiteral("\"."));
            seen.insert(e.FileName);
            entries << e;
        }

        // The whole directory is validated before this, so a bad directory writes no copy; stale
        // copies from an earlier attempt go first.
        removeExtracted();
        for (const TBKFileInfo& e : entries) {
            const QString copyPath = extracted(e.FileName);
            QFile copy(copyPath);
            if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
                raise(QStringLiteral("Cannot create \"") + copyPath + QStringLiteral("\". ") + copy.errorString());
            zz::Md5 md5;
            qint64 left = e.FileSize;
            char buf[CopyBlock];
            while (left > 0) {
                // Reads at most the bytes left for this entry, because payloads follow each other
                // with no separator; a 2500-byte file takes 1024, 1024 and 452.
                const qint64 n = in.read(buf, qMin<qint64>(left, CopyBlock));
                // A read of zero or fewer bytes before the entry's size is reached means the file
                // ended early.
                if (n <= 0)
                    raise(QStringLiteral("The backup ends inside \"") + e.FileName + QStringLiteral("\"."));
                md5.update(buf, std::size_t(n));
                if (copy.write(buf, n) != n)
                    raise(QStringLiteral("Write error on \"") + copyPath + QStringLiteral("\". ") + copy.errorString());
                left -= n;
            }
            // Flushing before close makes a late write error show up here rather than go
            // unnoticed.
            if (!copy.flush())
                raise(QStringLiteral("Write error on \"") + copyPath + QStringLiteral("\". ") + copy.errorString());
            copy.close();
            // The computed digest is lower-case hex; the stored one is lowered too, so an
            // upper-case digest in the file still matches.
            if (md5.finishHex().toLatin1() != e.MD5.toLower())
                raise(QStringLiteral("The digest of \"") + e.FileName + QStringLiteral("\" does not match."));
        }

        // The copies must be sound databases of this build before anything is replaced.
        for (const TBKFileInfo& e : entries) {
            const QString copyPath = extracted(e.FileName);
            QFile f(copyPath);
            // The first 16 bytes of every SQLite database file are this fixed header.
            if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16))
                raise(QStringLiteral("\"") + e.FileName + QStringLiteral("\" is not an SQLite database."));
            f.close();
            QString check;
            try {
                // Failures to open or query become the check text, so they are reported through
                // the same message as a failed check.
                auto con = zz::db::ConnectionFactory::openPlain(copyPath, true);
                check = con->scalar(QStringLiteral("PRAGMA integrity_check;")).toString();
            } catch (const std::exception& ex) {
                check = QString::fromUtf8(ex.what());
            }
            if (check != QLatin1String("ok"))
                raise(QStringLiteral("Integrity check of \"") + e.FileName + QStringLiteral("\": ") + check);
        }
        return true;
    } catch (const std::exception& ex) {
        m_error = QString::fromUtf8(ex.what());
        // On any failure the copies are deleted and the live files have not been touched yet.
        removeExtracted();
        TZezozida::log(QStringLiteral("ReadBackUp Exception : ") + m_error);
        return false;
    }
}

// Expects a successful ReadBackUp; every copy must still exist before any live file is moved.
bool TBackupReader::ReplaceDataFiles()
{
    m_error.clear();
    for (const QString& f : m_files)
        if (!QFile::exists(extracted(f))) {
            m_error = QStringLiteral("Missing extracted copy of ") + f;
            return false;
        }
    // Move the live files aside first, so that a failing rename can be undone.
    const auto aside = [this](const QString& f) { return m_dir + f + QStringLiteral(".old"); };
    QStringList moved;
    bool ok = true;
    for (const QString& f : m_files) {
        // A stale ".old" is removed first, since std::rename onto an existing file behaves
        // differently across platforms.
        QFile::remove(aside(f));
        // A live file that does not exist is skipped yet still listed in moved; the later rename
        // of its absent ".old" just fails and is ignored.
        if (QFile::exists(m_dir + f) && std::rename(QFile::encodeName(m_dir + f).constData(),
                                                    QFile::encodeName(aside(f)).constData()) != 0) {
            ok = false;
            m_error = QStringLiteral("Cannot move ") + f + QStringLiteral(" aside");
            break;
        }
        moved << f;
    }
    QStringList placed;
    if (ok)
        for (const QString& f : m_files) {
            if (std::rename(QFile::encodeName(extracted(f)).constData(), QFile::encodeName(m_dir + f).constData()) != 0) {
                ok = false;
                m_error = QStringLiteral("Cannot put ") + f + QStringLiteral(" in place");
                break;
            }
            placed << f;
        }
    // Undoing runs in two steps: placed copies go back to their extracted names, then the moved
    // originals return; rename results are not checked.
    if (!ok) {
        for (const QString& f : placed)
            std::rename(QFile::encodeName(m_dir + f).constData(), QFile::encodeName(extracted(f)).constData());
        for (const QString& f : moved)
            std::rename(QFile::encodeName(aside(f)).constData(), QFile::encodeName(m_dir + f).constData());
        TZezozida::log(QStringLiteral("ReplaceDataFiles Exception : ") + m_error);
        return false;
    }
    // The ".old" files are deleted only once every copy is in place.
    for (const QString& f : moved)
        QFile::remove(aside(f));
    return true;
}
