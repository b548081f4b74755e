#pragma once

// One private session bus for a whole benchmark program, made by the program itself before it forks
// anything, so that every launch shares it and none starts a bus of its own. The daemon runs in a process
// group of its own, and the program adopts whatever the bus starts on demand (the daemon's activated
// services, such as xfconfd), so that ending the bus at exit ends all of it: nothing is left running, and
// nothing keeps the program's standard output or error open after it has gone.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace drevan::benchmarks {

// The children of every thread of this program.
inline std::vector<pid_t> childProcesses() {
    std::vector<pid_t> found;
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
        std::ifstream list(task.path() / "children");
        pid_t child = 0;
        while (list >> child)
            found.push_back(child);
    }
    return found;
}

class PrivateSessionBus final {
public:
    PrivateSessionBus() {
        // Orphans of the bus (services it started, once it is gone) come to this program to be ended.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            // A program that dies without its exit handlers still takes the bus with it.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(127);
            ::dup2(out[1], STDOUT_FILENO);
            // The daemon and what it starts never hold the program's own output open.
            const int nothing = ::open("/dev/null", O_RDWR);
            if (nothing >= 0) {
                ::dup2(nothing, STDIN_FILENO);
                ::dup2(nothing, STDERR_FILENO);
            }
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
                     "--print-address=1", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        if (pid_ < 0) {
            ::close(out[0]);
            return;
        }
        ::setpgid(pid_, pid_);
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line.push_back(c);
        ::close(out[0]);
        address_ = line;
    }
    ~PrivateSessionBus() { end(); }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The address for DBUS_SESSION_BUS_ADDRESS; empty when the daemon did not start.
    const std::string& address() const { return address_; }

    // Ends the daemon, everything in its process group and every other process this program still has as
    // a child (the services the bus started, adopted once it ended), and reaps them.
    void end() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        for (int round = 0; round < 50; ++round) {
            const std::vector<pid_t> left = childProcesses();
            if (left.empty())
                break;
            for (const pid_t child : left)
                ::kill(child, round < 10 ? SIGTERM : SIGKILL);
            for (const pid_t child : left) {
                // Reaps without waiting: a child that has not ended yet is signalled again next round.
                ::waitpid(child, nullptr, WNOHANG);
            }
            ::usleep(20'000);
        }
    }

private:
    pid_t pid_ = -1;
    std::string address_;
};

} // namespace drevan::benchmarks
