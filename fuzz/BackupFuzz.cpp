// Fuzzes the backup reader: the bytes are decoded as a backup's header and
// directory, then read by ReadBackUp into a data folder made once, holding
// the live databases of a small edition. A second read takes the same bytes
// with each entry's digest made to match its payload (when the directory
// accounts for the file), so that damaged payloads reach the database checks
// instead of stopping at the digest.
//
// Checked beyond the sanitizers: a refused backup comes with a reason and
// leaves no extracted copy; an accepted one leaves a copy of every file, each
// holding exactly the edition's schema (the statements that make the file,
// nothing of the member's own); the live files are never touched.

#include "FuzzSupport.h"

#include "core/backup/MD5.h"
#include "core/backup/TBackupFile.h"
#include "platform/Version.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ktb = zz::ktb;

namespace {

struct Fixture {
    std::unique_ptr<QTemporaryDir> dir = zzfuzz::scratchDir();
    QString input;
    QList<std::pair<qint64, QDateTime>> live;

    bool open()
    {
        if (!dir->isValid() || !zzfuzz::makeBackupEdition(dir->path()))
            return false;
        input = dir->filePath(QStringLiteral("input.KTB"));
        live = liveFiles();
        return true;
    }
    TBackupFile reader() const
    {
        return TBackupFile(dir->path(), QString::fromLatin1(zz::kEditionCode), zz::kVersionMajor, zz::kVersionMinor,
                           zz::kVersionRelease, zzfuzz::backupFiles(), zzfuzz::backupLayout(), zzfuzz::backupSchema());
    }
    QList<std::pair<qint64, QDateTime>> liveFiles() const
    {
        QList<std::pair<qint64, QDateTime>> out;
        for (const QString& f : zzfuzz::backupFiles()) {
            const QFileInfo i(dir->filePath(f));
            out.append({i.size(), i.lastModified()});
        }
        return out;
    }
    bool anyExtracted() const
    {
        for (const QString& f : zzfuzz::backupFiles())
            for (const char* s : {"2", "2-journal", "2-wal", "2-shm"})
                if (QFileInfo::exists(dir->filePath(f + QLatin1String(s))))
                    return true;
        return QFileInfo::exists(dir->filePath(TBackupFile::CheckFolderName()));
    }
};

Fixture* fixture = nullptr;
// Reads that accepted and refused a backup, told at the end of a run.
long accepted = 0, refused = 0;

// Aborts when an accepted copy's schema is not exactly the edition's.
void checkSchema(const QString& copy, const QString& name)
{
    try {
        auto con = zz::db::ConnectionFactory::openPlain(copy, true);
        const zz::db::RowSet rows = con->query(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY rowid"));
        QStringList have;
        for (int i = 0; i < rows.count(); ++i)
            have << rows.toText(i, QStringLiteral("sql"));
        if (have != zzfuzz::backupSchema().value(name))
            zzfuzz::broken(QStringLiteral("an accepted copy of %1 holds a schema of its own: %2")
                               .arg(name, have.join(QStringLiteral("; "))));
    } catch (const std::exception& e) {
        zzfuzz::broken(QStringLiteral("an accepted copy of %1 cannot be read: %2").arg(name, QString::fromUtf8(e.what())));
    }
}

void read(Fixture& f, const QByteArray& bytes)
{
    {
        QFile out(f.input);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            zzfuzz::broken(QStringLiteral("cannot write the input file"));
    }
    TBackupFile reader = f.reader();
    const zz::BackupResult r = reader.ReadBackUp(f.input);
    if (r) {
        ++accepted;
        for (const QString& name : zzfuzz::backupFiles()) {
            if (!QFileInfo::exists(f.dir->filePath(name + QStringLiteral("2"))))
                zzfuzz::broken(QStringLiteral("an accepted backup without the copy of ") + name);
            checkSchema(f.dir->filePath(name + QStringLiteral("2")), name);
        }
        reader.RemoveLeftovers();
    } else {
        ++refused;
        if (r.reason.isEmpty())
            zzfuzz::broken(QStringLiteral("a refused backup without a reason"));
        if (f.anyExtracted())
            zzfuzz::broken(QStringLiteral("a refused backup left an extracted copy: ") + r.reason);
    }
    if (f.liveFiles() != f.live)
        zzfuzz::broken(QStringLiteral("reading a backup touched the live files"));
}

// The bytes with every entry's digest replaced by its payload's, or empty
// when the directory does not account for them.
QByteArray withMatchingDigests(const QByteArray& bytes)
{
    if (bytes.size() < ktb::HeaderSize)
        return {};
    const ktb::Header h = ktb::decodeHeader(bytes.left(ktb::HeaderSize));
    if (h.count <= 0 || h.count > 16)
        return {};
    qint64 pos = ktb::HeaderSize + qint64(ktb::EntrySize) * h.count;
    if (pos > bytes.size())
        return {};
    QByteArray out = bytes;
    for (int i = 0; i < h.count; ++i) {
        const qsizetype at = ktb::HeaderSize + qsizetype(ktb::EntrySize) * i;
        TBKFileInfo e = ktb::decodeEntry(bytes.mid(at, ktb::EntrySize));
        if (e.FileSize < 0 || e.FileSize > bytes.size() - pos)
            return {};
        zz::Md5 md5;
        md5.update(bytes.constData() + pos, std::size_t(e.FileSize));
        e.MD5 = md5.finishHex().toLatin1();
        // The name field keeps its bytes after the terminator: only the digest changes.
        const QByteArray encoded = ktb::encodeEntry(e);
        out.replace(at + ktb::NameSize + 8, ktb::DigestSize, encoded.mid(ktb::NameSize + 8, ktb::DigestSize));
        pos += e.FileSize;
    }
    return pos == bytes.size() ? out : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zzfuzz::answerMessages();
    fixture = new Fixture;
    // libFuzzer leaves through exit(): the scratch folder goes with the fixture.
    std::atexit([] {
        delete fixture;
        std::fprintf(stderr, "backups read: %ld accepted, %ld refused\n", accepted, refused);
    });
    if (!fixture->open())
        std::exit(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The codecs alone, on whatever the bytes hold.
    if (bytes.size() >= ktb::HeaderSize) {
        const ktb::Header h = ktb::decodeHeader(bytes.left(ktb::HeaderSize));
        if (ktb::encodeHeader(h).size() != ktb::HeaderSize)
            zzfuzz::broken(QStringLiteral("a decoded header does not encode to its size"));
        for (qsizetype at = ktb::HeaderSize; at + ktb::EntrySize <= bytes.size(); at += ktb::EntrySize) {
            const TBKFileInfo e = ktb::decodeEntry(bytes.mid(at, ktb::EntrySize));
            if (ktb::encodeEntry(e).size() != ktb::EntrySize)
                zzfuzz::broken(QStringLiteral("a decoded entry does not encode to its size"));
        }
    }
    read(*fixture, bytes);
    const QByteArray repaired = withMatchingDigests(bytes);
    if (!repaired.isEmpty() && repaired != bytes)
        read(*fixture, repaired);
    return 0;
}
