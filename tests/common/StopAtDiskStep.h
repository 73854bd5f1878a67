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

#include "platform/Files.h"

#include "StopAtStep.h"

#include <sqlite3.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace zztest {

namespace diskstep {

struct State {
    bool armed = false;
    long stopAt = 0;      // 0: count only
    long count = 0;
    std::string kinds;    // one letter per step: w write, s sync, t truncate, d delete, f file step
    std::string roles;    // the file of each step: m database, j journal, u super-journal, p the program's
};

inline State& state()
{
    static State s;
    return s;
}

inline void hit(char kind, char role)
{
    State& s = state();
    if (!s.armed)
        return;
    ++s.count;
    s.kinds += kind;
    s.roles += role;
    if (s.count == s.stopAt)
        stopHere();
}

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    char role; // 0: not counted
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

inline char role(sqlite3_file* f)
{
    return reinterpret_cast<ShimFile*>(f)->role;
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
    if (role(f))
        hit('w', role(f));
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
inline int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (role(f))
        hit('t', role(f));
    return real(f)->pMethods->xTruncate(real(f), size);
}
inline int xSync(sqlite3_file* f, int flags)
{
    if (role(f))
        hit('s', role(f));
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
    shim->role = (flags & SQLITE_OPEN_MAIN_DB)         ? 'm'
        : (flags & SQLITE_OPEN_MAIN_JOURNAL)  ? 'j'
        : (flags & SQLITE_OPEN_SUPER_JOURNAL) ? 'u'
                                              : 0;
    f->pMethods = nullptr;
    const int rc = realVfs()->xOpen(realVfs(), name, shim->real, flags, outFlags);
    if (rc == SQLITE_OK && shim->real->pMethods)
        f->pMethods = methods();
    return rc;
}

inline int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    const std::string n = name ? name : "";
    if (n.size() > 8 && n.compare(n.size() - 8, 8, "-journal") == 0)
        hit('d', 'j');
    else if (n.find("-mj") != std::string::npos)
        hit('d', 'u');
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
    s.roles.clear();
    zz::setFileFaultHook([](const char*) {
        diskstep::hit('f', 'p');
        return 0;
    });
}

// The kinds of the steps counted since stopAtDiskStep, one letter each.
inline const std::string& diskStepKinds()
{
    return diskstep::state().kinds;
}

// The files of the steps counted since stopAtDiskStep, one letter each.
inline const std::string& diskStepRoles()
{
    return diskstep::state().roles;
}

// Runs work in a child and returns the kinds of the disk steps it counted
// (work calls stopAtDiskStep(0) where the counted part begins), and in
// *roles their files. Empty on failure.
inline std::string countDiskSteps(const std::function<bool()>& work, bool* finished = nullptr,
                                  std::string* roles = nullptr)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const ChildEnd end = runInChild([&] {
        ::close(fds[0]);
        const bool ok = work();
        const std::string k = diskStepKinds() + '\n' + diskStepRoles();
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
    const size_t cut = out.find('\n');
    if (roles)
        *roles = cut == std::string::npos ? std::string() : out.substr(cut + 1);
    return out.substr(0, cut);
}

// The state a stop before step k (from 1) leaves, as recovery can tell it:
// the last step that was not a write (which kind, on which file, and whether
// writes came before it since the one before), and the step k itself; all
// writes to one file after the same step leave the same state. The program's
// own steps in a row (a sync, a rename, a folder sync) are told apart by
// their place in it. k = size+1 is the run that finishes. roles may be empty
// (every step on one file).
inline std::string diskStateClass(const std::string& kinds, const std::string& roles, size_t k)
{
    const auto label = [&](size_t i) {
        std::string l(1, kinds[i]);
        l += i < roles.size() ? roles[i] : '?';
        if (kinds[i] == 'f') {
            int place = 1;
            for (size_t j = i; j-- > 0 && kinds[j] == 'f';)
                ++place;
            l += std::to_string(place);
        }
        return l;
    };
    std::string last = "start";
    bool wrote = false;
    for (size_t i = 0; i + 1 < k && i < kinds.size(); ++i) {
        if (kinds[i] == 'w') {
            wrote = true;
            continue;
        }
        last = label(i) + (wrote ? "+" : "");
        wrote = false;
    }
    if (k > kinds.size())
        return last + ">end";
    return last + ">" + label(k - 1);
}

// The steps (from 1) a stopped run is tried at: before every kind of state
// the run passes through (diskStateClass), the first time it does, a write
// only where it is the first to its file since the last other step; then
// one past the last (the run that finishes). A loop of many transactions
// costs no more than one.
inline std::vector<long> diskStateStops(const std::string& kinds, const std::string& roles)
{
    std::set<std::string> seen;
    std::vector<long> out;
    for (size_t k = 1; k <= kinds.size(); ++k) {
        if (kinds[k - 1] == 'w') {
            // Only the first write to its file since the last other step.
            bool first = true;
            for (size_t i = k - 1; i-- > 0 && kinds[i] == 'w';)
                if (i >= roles.size() || k - 1 >= roles.size() || roles[i] == roles[k - 1])
                    first = false;
            if (!first)
                continue;
        }
        if (seen.insert(diskStateClass(kinds, roles, k)).second)
            out.push_back(long(k));
    }
    out.push_back(long(kinds.size()) + 1);
    return out;
}

// The classes of the stops given (to record which states a test reached).
inline std::set<std::string> diskStateClasses(const std::string& kinds, const std::string& roles,
                                              const std::vector<long>& stops)
{
    std::set<std::string> out;
    for (const long k : stops)
        out.insert(diskStateClass(kinds, roles, size_t(k)));
    return out;
}

} // namespace zztest
