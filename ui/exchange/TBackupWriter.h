#pragma once
// The ".KTB" backup file: a 12-byte header (edition code, major, minor and
// revision, two reserved bytes, the entry count), one 296-byte directory entry
// per data database (name, size, MD5 digest as lower-case hex) and the
// databases' bytes in directory order. All integers are little-endian.
//
// The writer builds the file in a temporary file beside the target and
// renames it into place only when it is complete, so a failure leaves an
// earlier backup of that name as it was and no partial file.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class QIODevice;
class QWidget;
class TZezozida;

// One directory entry.
struct TBKFileInfo {
    QString FileName;      // without folder
    qint64 FileSize = 0;
    QByteArray MD5;        // 32 lower-case hexadecimal characters
};

namespace zz::ktb {

constexpr int HeaderSize = 12;
constexpr int EntrySize = 296;
constexpr int NameSize = 256;
constexpr int DigestSize = 32;

struct Header {
    QString edition;       // three characters
    int maj = 0, min = 0, rev = 0;
    qint32 count = 0;
};

QByteArray encodeHeader(const Header& h);
Header decodeHeader(const QByteArray& bytes);          // bytes.size() >= HeaderSize
QByteArray encodeEntry(const TBKFileInfo& e);
TBKFileInfo decodeEntry(const QByteArray& bytes);      // bytes.size() >= EntrySize

} // namespace zz::ktb

class TBackupWriter {
public:
    TBackupWriter(const QString& dbDir, const QString& editionCode, int maj, int min, int rev,
                  const QStringList& files);
    // The central object's data directory, edition, version and file list.
    explicit TBackupWriter(const TZezozida& z);

    // Writes the backup to targetPath; true on success. On failure shows the
    // warning with the reason, logs "CreateBackUp Exception : " (or the
    // AddFiletoBK line) and leaves any earlier file at targetPath untouched.
    bool CreateBackUp(const QString& targetPath);

    // Appends the file's bytes to out and fills the entry's size and digest
    // (of the very bytes copied); true on success.
    bool AddFiletoBK(const QString& path, TBKFileInfo& entry, QIODevice& out);

    QString lastError() const { return m_error; }

private:
    void fail(const char* where, const QString& message);

    QString m_dir;
    QString m_code;
    int m_maj, m_min, m_rev;
    QStringList m_files;
    QString m_error;
};

namespace zz {

// Installs the writer into the central object so that its CreateBackUp
// writes ".KTB" files. The writer refuses while the shared connection has an
// open transaction (the files must be quiet while they are read).
void installBackupWriter(TZezozida& z);

// The save dialog's answer made a backup name: ".KTB" is appended unless the
// name ends with it exactly.
QString backupFileName(const QString& chosen);

// The exit backup: save dialog ("バックアップ作成", "バックアップファイル(*.KTB)"),
// the name completed, CloseDummy, CreateBackUp and its result message.
// Returns false when cancelled or failed.
bool ExitBackup(QWidget* parent);

} // namespace zz
