#pragma once
// What the data folder's files looked like when the program last ended
// cleanly, each file checked then: its size, time of change, inode and the
// change counter SQLite keeps in its header. A start finds each file as it
// was left (nothing wrote it since, no stop mid-write) or checks it in full;
// the exit weighs compacting only the files no longer as they were left.
// The stamp is written at a clean exit and stays while the program runs: a
// file the run writes changes its signature (SQLite syncs it and counts the
// change, or leaves a journal), so after a stop only what the run wrote is
// checked. Damage met while working takes the stamp away at once.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace zz {

class CleanExitStamp {
public:
    static QString FileName() { return QStringLiteral("KTClean.stamp"); }

    // Reads the stamp of dir (ending with "/"); empty when there is none or
    // it is not whole.
    static CleanExitStamp read(const QString& dir);
    // Takes the stamp of dir away (synced): the next start checks every file.
    static void discard(const QString& dir);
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
