#pragma once
// What the data folder's files looked like when the program last ended
// cleanly, each file checked then: its size, time of change, inode and the
// change counter SQLite keeps in its header. A start finds each file as it
// was left (nothing wrote it since, no stop mid-write) or checks it in full.
// The stamp is written at a clean exit and taken away at the start, before
// anything writes the files, so a run that never ends cleanly leaves none.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace zz {

class CleanExitStamp {
public:
    static QString FileName() { return QStringLiteral("KTClean.stamp"); }

    // Reads the stamp of dir (ending with "/") and removes it; empty when
    // there is none or it is not whole.
    static CleanExitStamp take(const QString& dir);
    // The file (in dir) is as the stamp recorded it.
    bool unchanged(const QString& dir, const QString& file) const;
    // Records the file as it is now (a check has just passed on it).
    void record(const QString& dir, const QString& file);
    void forget(const QString& file) { m_files.remove(file); }
    bool isEmpty() const { return m_files.isEmpty(); }
    // Writes the stamp durably (zz::writeFileDurably); 0 or the system's error.
    int write(const QString& dir) const;

private:
    static QByteArray signature(const QString& path);
    QHash<QString, QByteArray> m_files;
};

} // namespace zz
