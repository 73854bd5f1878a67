#pragma once
// Reading a ".KTB" backup back into the data directory. Every file is first
// extracted to DBDir + name + "2" and checked there (recorded size, MD5
// digest, SQLite header, integrity check); only when every copy is sound do
// the copies replace the live files. A backup made by another platform's build
// (whose payload is not SQLite) is refused like a damaged one.

#include <QString>
#include <QStringList>

class TZezozida;

class TBackupReader {
public:
    TBackupReader(const QString& dbDir, const QString& editionCode, int maj, int min, int rev,
                  const QStringList& files);
    explicit TBackupReader(const TZezozida& z);

    // Display name of an edition code; empty for an unknown code.
    static QString EditionName(const QString& code);

    // True when the file's edition is the program's; otherwise the warning.
    bool CheckEdition(const QString& code);
    // True when major and minor equal the program's; otherwise the warning.
    bool CheckVersion(int maj, int min, int rev);

    // Checks and extracts the backup; true when every extracted copy is sound.
    // On failure no extracted copy is left and the live files are untouched.
    bool ReadBackUp(const QString& path);

    // Puts the extracted copies in place of the live files. The live files
    // are moved aside first and put back when any rename fails.
    bool ReplaceDataFiles();

    // Deletes leftover extracted copies and the older version's scratch file.
    void RemoveLeftovers();

    // Why the last ReadBackUp or ReplaceDataFiles failed (for the log).
    QString lastError() const { return m_error; }

private:
    QString extracted(const QString& f) const { return m_dir + f + QStringLiteral("2"); }
    void removeExtracted();

    QString m_dir;
    QString m_code;
    int m_maj, m_min, m_rev;
    QStringList m_files;
    QString m_error;
};
