#pragma once
// Stops a forked child at its k-th disk step, the way a kill or a power cut
// stops the program between two writes: a shim over SQLite's default file
// system layer sees every write, sync, truncation and deletion of a database
// file and of its journals (the super-journal of a transaction over several
// files included), and the file-fault seam adds the program's own file steps
// (a rename, a folder sync). The child ends with _exit before the step.
//
// The shim becomes SQLite's default once per process (install()); every
// connection opened after that goes through it and it does nothing until a
// child arms it, so the parent's connections made before fork are covered too.

#include "core/messages/FileFaults.h"

#include "StopAtStep.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

namespace zztest {

namespace diskstep {

struct State {
    bool armed = false;
    long stopAt = 0;      // 0: count only
    long count = 0;
    std::string kinds;    // one letter per step: w write, s sync, t truncate, d delete, f file step
};

inline State& state()
{
    static State s;
    return s;
}

inline void hit(char kind)
{
    State& s = state();
    if (!s.armed)
        return;
    ++s.count;
    s.kinds += kind;
    if (s.count == s.stopAt)
        stopHere();
}

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool counted;
};

inline sqlite3_vfs*& realVfs()
{
    static sqlite3_vfs* v = nullptr;
    return v;
}

inline sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<ShimFile*>(f)->real;
}

inline bool counted(sqlite3_file* f)
{
    return reinterpret_cast<ShimFile*>(f)->counted;
}

inline int xClose(sqlite3_file* f)
{
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
inline int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o)
{
    return real(f)->pMethods->xRead(real(f), p, n, o);
}
inline int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    if (counted(f))
        hit('w');
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
inline int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (counted(f))
        hit('t');
    return real(f)->pMethods->xTruncate(real(f), size);
}
inline int xSync(sqlite3_file* f, int flags)
{
    if (counted(f))
        hit('s');
    return real(f)->pMethods->xSync(real(f), flags);
}
inline int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
inline int xLock(sqlite3_file* f, int l)
{
    return real(f)->pMethods->xLock(real(f), l);
}
inline int xUnlock(sqlite3_file* f, int l)
{
    return real(f)->pMethods->xUnlock(real(f), l);
}
inline int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
inline int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
inline int xSectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
inline int xDeviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
inline int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** pp)
{
    return real(f)->pMethods->xShmMap(real(f), pg, sz, extend, pp);
}
inline int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
inline void xShmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
inline int xShmUnmap(sqlite3_file* f, int del)
{
    return real(f)->pMethods->xShmUnmap(real(f), del);
}
inline int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** pp)
{
    return real(f)->pMethods->xFetch(real(f), o, n, pp);
}
inline int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p)
{
    return real(f)->pMethods->xUnfetch(real(f), o, p);
}

inline const sqlite3_io_methods* methods()
{
    static const sqlite3_io_methods m = {3,       xClose,       xRead,      xWrite,      xTruncate,
                                         xSync,   xFileSize,    xLock,      xUnlock,     xCheckReservedLock,
                                         xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap,
                                         xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};
    return &m;
}

inline int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->counted = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL)) != 0;
    f->pMethods = nullptr;
    const int rc = realVfs()->xOpen(realVfs(), name, shim->real, flags, outFlags);
    if (rc == SQLITE_OK && shim->real->pMethods)
        f->pMethods = methods();
    return rc;
}

inline int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    const std::string n = name ? name : "";
    if (n.size() > 8 && (n.compare(n.size() - 8, 8, "-journal") == 0 || n.find("-mj") != std::string::npos))
        hit('d');
    return realVfs()->xDelete(realVfs(), name, syncDir);
}
inline int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return realVfs()->xAccess(realVfs(), name, flags, out);
}
inline int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return realVfs()->xFullPathname(realVfs(), name, n, out);
}
inline void* xDlOpen(sqlite3_vfs*, const char* name)
{
    return realVfs()->xDlOpen(realVfs(), name);
}
inline void xDlError(sqlite3_vfs*, int n, char* out)
{
    realVfs()->xDlError(realVfs(), n, out);
}
inline void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void)
{
    return realVfs()->xDlSym(realVfs(), h, sym);
}
inline void xDlClose(sqlite3_vfs*, void* h)
{
    realVfs()->xDlClose(realVfs(), h);
}
inline int xRandomness(sqlite3_vfs*, int n, char* out)
{
    return realVfs()->xRandomness(realVfs(), n, out);
}
inline int xSleep(sqlite3_vfs*, int us)
{
    return realVfs()->xSleep(realVfs(), us);
}
inline int xCurrentTime(sqlite3_vfs*, double* out)
{
    return realVfs()->xCurrentTime(realVfs(), out);
}
inline int xGetLastError(sqlite3_vfs*, int n, char* out)
{
    return realVfs()->xGetLastError(realVfs(), n, out);
}
inline int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return realVfs()->xCurrentTimeInt64(realVfs(), out);
}
inline int xSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p)
{
    return realVfs()->xSetSystemCall(realVfs(), name, p);
}
inline sqlite3_syscall_ptr xGetSystemCall(sqlite3_vfs*, const char* name)
{
    return realVfs()->xGetSystemCall(realVfs(), name);
}
inline const char* xNextSystemCall(sqlite3_vfs*, const char* name)
{
    return realVfs()->xNextSystemCall(realVfs(), name);
}

} // namespace diskstep

// Makes the shim SQLite's default file system layer (once per process).
inline void installDiskSteps()
{
    static sqlite3_vfs shim = [] {
        sqlite3_initialize();
        diskstep::realVfs() = sqlite3_vfs_find(nullptr);
        sqlite3_vfs v{};
        v.iVersion = 3;
        v.szOsFile = int(sizeof(diskstep::ShimFile)) + diskstep::realVfs()->szOsFile;
        v.mxPathname = diskstep::realVfs()->mxPathname;
        v.zName = "zztest-disksteps";
        v.xOpen = diskstep::xOpen;
        v.xDelete = diskstep::xDelete;
        v.xAccess = diskstep::xAccess;
        v.xFullPathname = diskstep::xFullPathname;
        v.xDlOpen = diskstep::xDlOpen;
        v.xDlError = diskstep::xDlError;
        v.xDlSym = diskstep::xDlSym;
        v.xDlClose = diskstep::xDlClose;
        v.xRandomness = diskstep::xRandomness;
        v.xSleep = diskstep::xSleep;
        v.xCurrentTime = diskstep::xCurrentTime;
        v.xGetLastError = diskstep::xGetLastError;
        v.xCurrentTimeInt64 = diskstep::xCurrentTimeInt64;
        v.xSetSystemCall = diskstep::xSetSystemCall;
        v.xGetSystemCall = diskstep::xGetSystemCall;
        v.xNextSystemCall = diskstep::xNextSystemCall;
        return v;
    }();
    static const bool registered = sqlite3_vfs_register(&shim, 1) == SQLITE_OK;
    (void)registered;
}

// Inside a child: counts the disk steps from here on and ends the process
// before the k-th (0: never). The program's own file steps count as 'f'.
inline void stopAtDiskStep(long k)
{
    diskstep::State& s = diskstep::state();
    s.armed = true;
    s.stopAt = k;
    s.count = 0;
    s.kinds.clear();
    zz::setFileFaultHook([](const char*) {
        diskstep::hit('f');
        return 0;
    });
}

// The kinds of the steps counted since stopAtDiskStep, one letter each.
inline const std::string& diskStepKinds()
{
    return diskstep::state().kinds;
}

// Runs work in a child and returns the kinds of the disk steps it counted
// (work calls stopAtDiskStep(0) where the counted part begins). Empty on failure.
inline std::string countDiskSteps(const std::function<bool()>& work, bool* finished = nullptr)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const ChildEnd end = runInChild([&] {
        ::close(fds[0]);
        const bool ok = work();
        const std::string& k = diskStepKinds();
        size_t at = 0;
        while (at < k.size()) {
            const ssize_t n = ::write(fds[1], k.data() + at, k.size() - at);
            if (n <= 0)
                break;
            at += size_t(n);
        }
        ::close(fds[1]);
        return ok;
    });
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    ::close(fds[0]);
    if (finished)
        *finished = end == ChildEnd::Finished;
    return out;
}

// The steps (from 1) a stopped run is tried at: every sync, truncation,
// deletion and program file step while they are no more than budget (else
// the first three, the last eight, where the final commit lies, and a
// stride of the others), the first and last three writes and a stride of
// the others so that about budget writes are tried; then one past the last
// (the run that finishes).
inline std::vector<long> diskStopPoints(const std::string& kinds, int budget)
{
    std::vector<long> writes, others, out;
    for (size_t i = 0; i < kinds.size(); ++i)
        (kinds[i] == 'w' ? writes : others).push_back(long(i) + 1);
    std::vector<bool> take(kinds.size() + 2, false);
    const auto spread = [&](const std::vector<long>& steps, long head, long tail) {
        const long n = long(steps.size());
        const long stride = n <= budget ? 1 : n / budget + 1;
        for (long j = 0; j < n; ++j)
            if (j < head || j >= n - tail || j % stride == 0)
                take[size_t(steps[size_t(j)])] = true;
    };
    spread(others, 3, 8);
    spread(writes, 3, 3);
    take[kinds.size() + 1] = true;
    for (size_t k = 1; k < take.size(); ++k)
        if (take[k])
            out.push_back(long(k));
    return out;
}

} // namespace zztest
