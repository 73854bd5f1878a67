/*
 * Joins the volumes of a split backup one at a time and then splits the joined file into two
 * databases. CheckVolumeHeader must accept a volume before AppendVolume copies it. The check saves
 * the prior state in m_beforeCheck and then advances FileName, FileCode, FileNo, FileSize and
 * DivCode. A failed append restores that snapshot and cuts the joined file back to its earlier
 * length. SplitBackup writes FileSize bytes to the food database, skips one byte and writes the
 * rest to the data database, running the pump after each copied block.
 */
#include "exchange/SplitBackupJoiner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zz {

namespace {

const QString kWrongNumber = QStringLiteral("ドロップされたファイルの番号が違います。\r次のバックアップファイル");
const QString kReadError = QStringLiteral("読み込み中にエラーが発生しました。");
const QString kRestoreError = QStringLiteral("データ復元中にエラーが発生しました。");

QString volumeName(const QString& base, int number)
{
    // The number is zero-padded to at least two digits: base "backup" with 2 gives "backup.K02".
    return base + QStringLiteral(".K") + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString baseName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // With no dot the whole name is the base, and "backup.old.K01" gives "backup".
    return dot < 0 ? name : name.left(dot);
}

// A decimal field of the header; -1 when it holds anything else.
qint64 decimalField(const QByteArray& header, int from, int length)
{
    const QByteArray field = header.mid(from, length);
    // A truncated header yields a shorter field, which counts as invalid rather than as fewer
    // digits.
    if (field.size() != length)
        return -1;
    for (char c : field)
        if (c < '0' || c > '9')
            return -1;
    // Only ASCII digits pass, so "007" gives 7 while a sign or space gives -1.
    return field.toLongLong();
}

} // namespace

SplitBackupJoiner::SplitBackupJoiner(const QString& dataDir, std::function<void()> pump)
    : m_dir(dataDir)
    , m_pump(std::move(pump))
{
}

QString SplitBackupJoiner::file(const char* name) const
{
    return QDir(m_dir).filePath(QString::fromLatin1(name));
}

void SplitBackupJoiner::Reset()
{
    // m_beforeCheck is cleared too, so a later failed append cannot bring back a forgotten set.
    restore(State{});
    m_beforeCheck = State{};
    for (const char* f : {kJoinedFile, kDataFile, kFoodFile})
        QFile::remove(file(f));
}

SplitBackupJoiner::State SplitBackupJoiner::current() const
{
    return {FileName, FileCode, DivCode, FileNo, FileSize};
}

void SplitBackupJoiner::restore(const State& s)
{
    FileName = s.FileName;
    FileCode = s.FileCode;
    DivCode = s.DivCode;
    FileNo = s.FileNo;
    FileSize = s.FileSize;
}

QString SplitBackupJoiner::NextVolumeName() const
{
    return volumeName(FileName, FileNo + 1);
}

bool SplitBackupJoiner::CheckVolumeHeader(const QString& path, QList<Notice>& notices)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Later volumes may be shorter than volume 1's header.
    const QByteArray header = f.read(kFirstHeader);
    // A file without the marker is refused without any notice.
    if (!header.contains("K-Trion"))
        return false;
    const QByteArray code = header.left(14);
    // Every volume must match the set code; the first accepted volume sets it, since FileCode
    // starts empty.
    if (!FileCode.isEmpty() && FileCode.toLatin1() != code) {
        notices.append({MsgKind::Error, messageText(42)});
        return false;
    }
    const bool first = FileNo < 1;
    // While FileNo is below 1 no volume has been accepted, so this one needs the full 41-byte
    // header of volume 1.
    if (header.size() < (first ? kFirstHeader : kLaterHeader))
        return false;
    const qint64 number = decimalField(header, 28, 3);
    // Volume 1 comes first: it alone carries the first database's size.
    const int expected = FileNo + 1;
    // After volume 2, FileNo is 2 and only volume 3 passes; a non-digit field gives -1 and is
    // refused the same way.
    if (number != expected) {
        const QString base = baseName(path);
        notices.append({MsgKind::Information, kWrongNumber + QLatin1Char('"') + volumeName(base, expected)
                                                  + QLatin1Char('"') + QStringLiteral("をドロップして下さい。")});
        return false;
    }
    // Later volumes keep the size read from volume 1.
    qint64 size = FileSize;
    if (first) {
        size = decimalField(header, 32, 9);
        if (size < 0)
            return false;
    }
    // The snapshot is taken only on acceptance, so a refusal leaves both the state and the
    // snapshot unchanged.
    m_beforeCheck = current();
    FileName = baseName(path);
    FileCode = QString::fromLatin1(code);
    FileSize = size;
    FileNo = int(number);
    DivCode = QString::fromLatin1(header.mid(31, 1));
    return true;
}

bool SplitBackupJoiner::AppendVolume(const QString& path, QString& error)
{
    QFile joined(file(kJoinedFile));
    // FileNo already holds the accepted volume, so 1 truncates the joined file; later volumes need
    // an existing joined file.
    const bool first = FileNo == 1;
    // Unbuffered: no block may reach the file after the error has been handled.
    const bool opened = first ? joined.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
                              : joined.exists() && joined.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    // This is the length to cut back to on failure, and it is 0 for the first volume.
    const qint64 before = opened && !first ? joined.size() : 0;
    QFile volume(path);
    bool ok = opened && volume.open(QIODevice::ReadOnly) && joined.seek(before)
        && volume.seek(first ? kFirstHeader : kLaterHeader);
    char block[kBlock];
    while (ok) {
        const qint64 n = volume.read(block, kBlock);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (joined.write(block, n) != n) {
            ok = false;
            break;
        }
        if (m_pump)
            m_pump();
    }
    joined.close();
    if (!ok) {
        if (opened)
            QFile::resize(joined.fileName(), before);
        // Restoring the pre-check state lets the same volume be dropped again.
        restore(m_beforeCheck);
        error = kReadError;
    }
    return ok;
}

bool SplitBackupJoiner::SplitBackup(QString& error)
{
    // The error is preset so that every early return reports it; it is cleared only on success.
    error = kRestoreError;
    QFile joined(file(kJoinedFile));
    if (!joined.open(QIODevice::ReadOnly))
        return false;
    // The first database and the byte after it must be there.
    if (FileSize < 0 || joined.size() < FileSize + 1)
        return false;
    // A positive count copies exactly that many bytes and fails if the file ends first; a negative
    // count copies to the end.
    auto copy = [&](QFile& out, qint64 count) {
        char block[kBlock];
        while (count != 0) {
            const qint64 want = count < 0 ? kBlock : qMin<qint64>(kBlock, count);
            const qint64 n = joined.read(block, want);
            if (n < 0)
                return false;
            if (n == 0)
                return count < 0;
            if (out.write(block, n) != n)
                return false;
            if (count > 0)
                count -= n;
            if (m_pump)
                m_pump();
        }
        return true;
    };
    QFile food(file(kFoodFile)), data(file(kDataFile));
    bool ok = food.open(QIODevice::WriteOnly | QIODevice::Truncate) && copy(food, FileSize) && food.flush();
    food.close();
    // Seeking to FileSize + 1 passes the skipped byte to reach the second database.
    ok = ok && joined.seek(FileSize + 1) && data.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && copy(data, -1) && data.flush();
    data.close();
    if (!ok) {
        // Both outputs are removed on any failure, so no half-written database remains.
        QFile::remove(food.fileName());
        QFile::remove(data.fileName());
        return false;
    }
    error.clear();
    return true;
}

} // namespace zz
