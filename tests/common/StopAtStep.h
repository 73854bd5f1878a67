#pragma once
// Work run in a child process that is ended with _exit at a chosen point, the
// way a kill or a power cut stops the program: nothing after that point runs,
// no destructor, no rollback. The parent then looks at what is on the disk.

#include "platform/Files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

namespace zztest {

enum class ChildEnd {
    Stopped,   // ended at the chosen point
    Finished,  // ran to its end and succeeded
    Failed,    // ran to its end and reported failure
    Crashed,   // anything else
};

// Runs work in a child; work may end the process with stopHere().
inline ChildEnd runInChild(const std::function<bool()>& work)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return ChildEnd::Crashed;
    if (pid == 0) {
        bool ok = false;
        try {
            ok = work();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(ok ? 1 : 2);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return ChildEnd::Crashed;
    switch (WEXITSTATUS(status)) {
    case 0:
        return ChildEnd::Stopped;
    case 1:
        return ChildEnd::Finished;
    case 2:
        return ChildEnd::Failed;
    default:
        return ChildEnd::Crashed;
    }
}

// Ends the child at once (inside runInChild).
[[noreturn]] inline void stopHere()
{
    ::_exit(0);
}

// Runs work in a child that the file-fault seam ends before the k-th step of
// the given name (k from 1).
inline ChildEnd runStoppedAtStep(int k, const char* step, const std::function<bool()>& work)
{
    return runInChild([&] {
        int n = 0;
        zz::setFileFaultHook([&n, k, step](const char* s) {
            if (std::strcmp(s, step) == 0 && ++n == k)
                stopHere();
            return 0;
        });
        return work();
    });
}

// Installs a hook that fails the named steps with an error, for a scope.
class InjectedFault {
public:
    InjectedFault(const char* step, int error, int fromCall = 1)
    {
        m_old = zz::setFileFaultHook([this, step, error, fromCall](const char* s) {
            if (std::strcmp(s, step) != 0)
                return 0;
            return ++m_calls >= fromCall ? error : 0;
        });
    }
    ~InjectedFault() { zz::setFileFaultHook(m_old); }
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;
    int calls() const { return m_calls; }

private:
    zz::FileFaultHook m_old;
    int m_calls = 0;
};

} // namespace zztest
