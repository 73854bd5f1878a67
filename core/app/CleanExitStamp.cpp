/*
 * Keeps, per file name, a signature built from the file's size, modification time, inode and
 * SQLite's change counter, and saves the map as text in the data folder. read rejects a stamp
 * unless it starts with the header and has the end marker second to last. record and forget edit
 * the map, and unchanged compares a file's current signature with the stored one. write saves the
 * entries sorted by name.
 */
#include "core/app/CleanExitStamp.h"

#include "platform/Files.h"

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz {

namespace {

const QByteArray kHead = "Zezozida clean exit 1";
// The end marker lets read tell a whole stamp from one cut off mid-write.
const QByteArray kEnd = "end";

} // namespace

QByteArray CleanExitStamp::signature(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st{};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    // SQLite counts every committed change in bytes 24..27 of its header.
    unsigned char head[28] = {};
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    // A file shorter than 28 bytes yields an empty signature. unchanged then reports false, and
    // record drops the entry.
    if (n != ssize_t(sizeof head))
        return {};
    // Big-endian: bytes 0x00 0x00 0x01 0x02 give 258.
    const quint32 counter = (quint32(head[24]) << 24) | (quint32(head[25]) << 16) | (quint32(head[26]) << 8) | head[27];
    return QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' ' + QByteArray::number(quint64(st.st_ino)) + ' '
        + QByteArray::number(counter);
}

CleanExitStamp CleanExitStamp::read(const QString& dir)
{
    CleanExitStamp stamp;
    const QString path = dir + FileName();
    // Any leftover .tmp beside the stamp is removed before reading.
    QFile::remove(path + QStringLiteral(".tmp"));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return stamp;
    const QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    // The text ends with a newline, so split leaves an empty last piece: header, one line per
    // file, end, empty. Fewer than three pieces cannot hold both markers.
    if (lines.size() < 3 || lines.first() != kHead || lines.at(lines.size() - 2) != kEnd)
        return stamp;
    for (int i = 1; i < lines.size() - 2; ++i) {
        const int tab = lines[i].indexOf('\t');
        // A line with no tab, or with a tab at its start, voids the whole stamp, not just that
        // entry.
        if (tab <= 0)
            return CleanExitStamp();
        stamp.m_files.insert(QString::fromUtf8(lines[i].left(tab)), lines[i].mid(tab + 1));
    }
    return stamp;
}

void CleanExitStamp::discard(const QString& dir)
{
    const QString path = dir + FileName();
    // Removes and syncs only when something is there, so discarding a missing stamp costs no
    // folder sync.
    if (QFile::exists(path) || QFile::exists(path + QStringLiteral(".tmp"))) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".tmp"));
        zz::syncFolder(dir);
    }
}

bool CleanExitStamp::unchanged(const QString& dir, const QString& file) const
{
    const auto it = m_files.constFind(file);
    if (it == m_files.constEnd())
        return false;
    const QByteArray now = signature(dir + file);
    // A file that cannot be signed now never counts as unchanged.
    return !now.isEmpty() && now == *it;
}

void CleanExitStamp::record(const QString& dir, const QString& file)
{
    const QByteArray sig = signature(dir + file);
    // A file that cannot be signed is dropped rather than recorded with an empty signature.
    if (sig.isEmpty())
        m_files.remove(file);
    else
        m_files.insert(file, sig);
}

int CleanExitStamp::write(const QString& dir) const
{
    QByteArray text = kHead + '\n';
    QStringList names = m_files.keys();
    // Sorting makes the same set of entries always produce the same text.
    names.sort();
    for (const QString& f : std::as_const(names))
        text += f.toUtf8() + '\t' + m_files.value(f) + '\n';
    text += kEnd + '\n';
    return zz::writeFileDurably(dir + FileName(), text);
}

} // namespace zz
