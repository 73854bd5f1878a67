#pragma once
// Temporary folder, removable volumes, waiting for bytes to reach the disk,
// and writing a file so that a stop anywhere leaves the old one or the whole
// new one.

#include <QString>

#include <functional>
#include <memory>

class QByteArray;
class QFile;

namespace zz {

// The user's temporary folder with a trailing "/"; empty when the system
// reports none.
QString tempFolder();

// Root path (with a trailing "/") of the first mounted removable volume, in
// the order of their mount points; empty when none is mounted.
QString firstRemovableDrive();

// Whether the block device (e.g. "/dev/sdb1") is removable according to the
// kernel's sysfs tree under sysRoot (a partition counts when its disk does;
// USB disks count as removable).
bool isRemovableBlockDevice(const QString& devicePath, const QString& sysRoot = QStringLiteral("/sys"));

// Waits until the file's bytes are on the disk.
bool syncFile(const QString& path);

// Waits until the folder's entries (created and renamed files) are on the
// disk; on failure *error (when given) holds the system's reason.
bool syncFolder(const QString& dir, QString* error = nullptr);

// The system error of a write that failed or wrote less than it was given:
// the error the system reported, or ENOSPC when it reported none (a write
// that stops short without an error means the disk is full). Clear errno
// before the write and pass what it holds after.
int writeError(int error);

// Called with the name of a step before the step runs; a non-zero result is
// taken as the system error (errno) of that step. Tests only.
using FileFaultHook = std::function<int(const char* step)>;
// Installs the hook (empty: none) and returns the one it replaces.
FileFaultHook setFileFaultHook(FileFaultHook hook);
// The injected error of this step: 0 without a hook or fault; otherwise errno
// is set to it as well.
int fileFault(const char* step);

// A file written durably: the bytes go to a scratch file in the target's
// folder, which is flushed and synced, renamed over the target (or, with
// commitAsNew, to a name no file has), and then the folder is synced. A stop
// anywhere leaves the target as it was or whole and new; the scratch file is
// removed unless it was committed. Each step returns 0 or the system's error.
class DurableFile {
public:
    enum Step { None, Open, Flush, Sync, Rename, SyncFolder };

    // scratch: the scratch file's path; "XXXXXX" in it is made unique (the
    // file is then created anew, never opened over another's). seam: the
    // fault seam's name asked before the sync, the rename and the folder's
    // sync (none when null).
    DurableFile(QString target, QString scratch, const char* seam = nullptr);
    ~DurableFile();
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // A scratch file of a fixed name is never opened through a link, nor
    // waited on (a FIFO).
    int open();
    QFile& file(); // the scratch file, after open()
    // Flushes and syncs the scratch file without committing it (a probe of
    // the folder: the scratch file goes with this object).
    int sync() { return syncScratch(); }
    QString scratchPath() const { return m_scratch; }
    int commit();
    // Gives the file the first free name of candidate(0), candidate(1), ...
    // (an empty one is skipped); a file that appears meanwhile is never
    // replaced. *taken receives the name.
    int commitAsNew(const std::function<QString(int attempt)>& candidate, QString* taken);
    // The step that failed last (None after success).
    Step failedStep() const { return m_failed; }

private:
    int fail(Step step, int error);
    int syncScratch();
    int syncTargetFolder();

    QString m_target, m_scratch;
    const char* m_seam;
    std::unique_ptr<QFile> m_file;
    bool m_committed = false;
    Step m_failed = None;
};

// The whole of bytes written to target as a DurableFile (scratch: target + ".tmp").
int writeFileDurably(const QString& target, const QByteArray& bytes, DurableFile::Step* failed = nullptr);

// A finished file put in the target's place in one step: synced, renamed
// over it, the folder synced. Before each of the three the fault seam is
// asked under seam's name (when given). 0 or the system's error.
int replaceDurably(const QString& finished, const QString& target, const char* seam = nullptr);

// Takes the file's pages out of the system's page cache, written to the disk
// first (a page not yet written stays cached), as a reboot leaves them: for
// timing a cold start. False when the file cannot be opened or synced.
bool dropCachedPages(const QString& path);

} // namespace zz
