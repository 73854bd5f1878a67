#pragma once
// Work run in a child process that is ended with _exit at a chosen point, the
// way a kill or a power cut stops the program: nothing after that point runs,
// no destructor, no rollback. The parent then looks at what is on the disk.

#include "platform/Files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace zztest {

enum class ChildEnd {
    Stopped,   // ended at the chosen point
    Finished,  // ran to its end and succeeded
    Failed,    // ran to its end and reported failure
    Crashed,   // anything else
};

// How a child ended, from its wait status.
inline ChildEnd childEnd(int status)
{
    if (!WIFEXITED(status))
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
    if (::waitpid(pid, &status, 0) != pid)
        return ChildEnd::Crashed;
    return childEnd(status);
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

// Work whose first part is the same in every run (the program's start, the
// edits a save is made of) done once in a child that then waits where the
// runs part: each run is a fork of that child, which goes on from there
// (runInChild's ends). The runs need the folder as it was when the child
// began to wait, and the files it holds open must be the ones it opened:
// noteOpenFiles() keeps them, putBackOpenFiles() puts them back under their
// names, and the folder's bytes are then put back in place.
class WaitingChild {
public:
    // Runs body in a child; body calls part() where the runs part. False
    // when the child ended before it got there (how: end()).
    bool start(const std::function<bool(const std::function<void()>& part)>& body)
    {
        stop();
        int cmd[2], rep[2];
        if (::pipe(cmd) != 0)
            return false;
        if (::pipe(rep) != 0) {
            ::close(cmd[0]);
            ::close(cmd[1]);
            return false;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(cmd[1]);
            ::close(rep[0]);
            bool ok = false;
            try {
                ok = body([&] { serve(cmd[0], rep[1]); });
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(ok ? 1 : 2);
        }
        ::close(cmd[0]);
        ::close(rep[1]);
        m_pid = pid;
        m_cmd = cmd[1];
        m_rep = rep[0];
        char ready = 0;
        if (pid < 0 || ::read(m_rep, &ready, 1) != 1 || ready != 'R') {
            stop();
            return false;
        }
        return true;
    }

    bool waiting() const { return m_pid > 0; }
    // How the child ended when start() failed.
    ChildEnd end() const { return m_end; }

    // One run from where the child waits; arm is called in the run's child first.
    ChildEnd run(long arg)
    {
        char end = 0;
        if (!waiting() || ::write(m_cmd, &arg, sizeof arg) != ssize_t(sizeof arg) || ::read(m_rep, &end, 1) != 1) {
            stop();
            return ChildEnd::Crashed;
        }
        return ChildEnd(end);
    }

    // The files of folder the waiting child holds open, by name, as its
    // open files are now; each also linked in side (a new folder on the same
    // file system), so that a run or a start that replaces one (a work file
    // made anew) cannot take it from the child.
    // False (and the child is not served again after its next run) when
    // one cannot be kept.
    bool noteOpenFiles(const std::string& folder, const std::string& side)
    {
        m_open.clear();
        m_reusable = false;
        if (::mkdir(side.c_str(), 0700) != 0)
            return false;
        m_side = side;
        const std::string fds = "/proc/" + std::to_string(m_pid) + "/fd";
        DIR* d = ::opendir(fds.c_str());
        if (!d)
            return false;
        bool ok = true;
        while (const dirent* e = ::readdir(d)) {
            const std::string fd = fds + "/" + e->d_name;
            char target[4096];
            const ssize_t n = ::readlink(fd.c_str(), target, sizeof target - 1);
            struct stat st;
            if (n <= 0 || ::stat(fd.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            const std::string path(target, size_t(n));
            if (path.size() <= folder.size() + 1 || path.compare(0, folder.size() + 1, folder + "/") != 0)
                continue;
            const std::string name = path.substr(folder.size() + 1);
            if (m_open.count(name) && m_open[name] == std::make_pair(st.st_dev, st.st_ino))
                continue; // open more than once
            struct stat at;
            // Held under another name or unlinked: the child cannot be served again.
            if (name.find('/') != std::string::npos || ::stat(path.c_str(), &at) != 0 || at.st_ino != st.st_ino
                || ::link(path.c_str(), (side + "/" + name).c_str()) != 0)
                ok = false;
            m_open[name] = {st.st_dev, st.st_ino};
        }
        ::closedir(d);
        m_reusable = ok;
        return ok;
    }
    // Puts the files noted back under their names in folder where another
    // file took the name. True when every one is there again.
    bool putBackOpenFiles(const std::string& folder) const
    {
        if (!m_reusable)
            return false;
        for (const auto& [name, id] : m_open) {
            const std::string path = folder + "/" + name;
            struct stat st;
            if (::stat(path.c_str(), &st) == 0 && st.st_dev == id.first && st.st_ino == id.second)
                continue;
            const std::string back = path + ".held";
            ::unlink(back.c_str());
            if (::link((m_side + "/" + name).c_str(), back.c_str()) != 0 || ::rename(back.c_str(), path.c_str()) != 0)
                return false;
        }
        return holds(folder);
    }
    // Every file noted is in folder under its name still.
    bool holds(const std::string& folder) const
    {
        for (const auto& [name, id] : m_open) {
            struct stat st;
            if (::stat((folder + "/" + name).c_str(), &st) != 0 || st.st_dev != id.first || st.st_ino != id.second)
                return false;
        }
        return true;
    }

    // Ends the waiting child.
    void stop()
    {
        if (m_cmd >= 0)
            ::close(m_cmd); // the child reads the end and goes
        if (m_rep >= 0)
            ::close(m_rep);
        m_cmd = m_rep = -1;
        if (m_pid > 0) {
            int status = 0;
            m_end = ::waitpid(m_pid, &status, 0) == m_pid ? childEnd(status) : ChildEnd::Crashed;
        }
        m_pid = -1;
        for (const auto& [name, id] : m_open)
            ::unlink((m_side + "/" + name).c_str());
        if (!m_side.empty())
            ::rmdir(m_side.c_str());
        m_side.clear();
        m_open.clear();
        m_reusable = false;
    }
    ~WaitingChild() { stop(); }
    WaitingChild() = default;
    WaitingChild(const WaitingChild&) = delete;
    WaitingChild& operator=(const WaitingChild&) = delete;

    // In each run's child, before it goes on (the run's argument).
    std::function<void(long)> arm;

private:
    // In the waiting child: a run for each argument read, a fork that
    // returns from here; the child itself reports how each ended and goes
    // when the pipe closes.
    void serve(int cmd, int rep)
    {
        const char ready = 'R';
        if (::write(rep, &ready, 1) != 1)
            ::_exit(4);
        for (;;) {
            long arg = 0;
            if (::read(cmd, &arg, sizeof arg) != ssize_t(sizeof arg))
                ::_exit(0);
            const pid_t run = ::fork();
            if (run == 0) {
                ::close(cmd);
                ::close(rep);
                if (arm)
                    arm(arg);
                return;
            }
            int status = 0;
            const char end = char(run > 0 && ::waitpid(run, &status, 0) == run ? childEnd(status) : ChildEnd::Crashed);
            if (::write(rep, &end, 1) != 1)
                ::_exit(4);
        }
    }

    pid_t m_pid = -1;
    int m_cmd = -1, m_rep = -1;
    ChildEnd m_end = ChildEnd::Crashed;
    std::map<std::string, std::pair<dev_t, ino_t>> m_open;
    std::string m_side;
    bool m_reusable = false;
};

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
