/*
 * Runs the built server binary as a child process with its three standard streams on pipes, a
 * small fixed environment and any extra arguments. send writes to the child's input, readLine
 * hands back its output one line at a time, and finish closes the input, drains both outputs,
 * reaps the child and caches its exit status. readLine and finish append to the same stdout_
 * buffer, and consumed_ marks how much of it readLine has already returned, so the two can be
 * mixed in either order. runServer combines these with a writer thread for one-shot runs, and the
 * destructor kills and reaps any child that finish never reaped.
 */
#include "ServerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace drevan::testing {

namespace {

// Throws with the current errno text, so it must run straight after the call that failed.
void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

} // namespace

ServerProcess::ServerProcess(const Options& options) {
    // A server that ends first must not take the test process with it.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    // Every pipe end is close-on-exec, so only the copies dup2 places on descriptors 0 to 2
    // survive the exec.
    check(::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0 && ::pipe2(err, O_CLOEXEC) == 0,
          "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    if (options.startWithoutStdout)
        posix_spawn_file_actions_addclose(&actions, 1);
    else
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    // The child gets only HOME, PATH and TZ=UTC plus any preload and faketime variables, so the
    // host's local time zone cannot change its output.
    std::vector<std::string> environment{"HOME=" + options.home, "PATH=/usr/bin:/bin", "TZ=UTC"};
    // A test run with its clock moved by libfaketime moves the server's with it: the two must agree on what
    // today is.
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view entry(*variable);
        if (entry.starts_with("LD_PRELOAD=") || entry.starts_with("FAKETIME") ||
            entry.starts_with("DONT_FAKE_") || entry.starts_with("NO_FAKE_"))
            environment.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // DREVAN_MCP_BINARY is a macro naming the built server's path.
    std::string program = DREVAN_MCP_BINARY;
    std::vector<std::string> args{program};
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Closing the read end now makes the server's first write fail with EPIPE. It also makes
    // readLine report end of output at once, since stdout_fd_ is -1.
    if (options.closeStdout) {
        ::close(out[0]);
        out[0] = -1;
    }
    int rc = 0;
    if (options.fileSizeLimit) {
        // posix_spawn cannot set a resource limit: fork, and only async-signal-safe calls until the exec.
        const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
        // The child runs only dup2, close, setrlimit, execve and _exit, because it may only make
        // async-signal-safe calls before the exec.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            if (options.startWithoutStdout)
                ::close(1);
            else
                ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            // If the limit cannot be set the exec is skipped, and the child exits with 127.
            if (::setrlimit(RLIMIT_FSIZE, &limit) == 0)
                ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        rc = pid_ < 0 ? errno : 0;
    } else {
        // posix_spawn returns its error number instead of setting errno, which is why rc is copied
        // into errno below.
        rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    }
    // The parent must close the child's ends; otherwise the output pipes never reach end of file
    // and finish would block forever.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (rc != 0) {
        errno = rc;
        check(false, "posix_spawn");
    }
    stdin_ = in[1];
    stdout_fd_ = out[0];
    stderr_fd_ = err[0];
}

ServerProcess::~ServerProcess() {
    // status_ is set only by finish, so a child that was never reaped is killed first, then
    // drained and reaped.
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        finish();
    }
    for (int fd : {stdin_, stdout_fd_, stderr_fd_})
        if (fd >= 0)
            ::close(fd);
}

void ServerProcess::send(std::string_view bytes) {
    // write may accept fewer bytes than asked, so the loop resends the rest. An interrupted write
    // is retried. Since SIGPIPE is ignored, a server that has stopped reading makes send throw
    // instead of killing the test.
    while (!bytes.empty()) {
        const ssize_t n = ::write(stdin_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        check(n > 0, "write to server");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Returns the next complete line without its LF, reading more output only when the buffer holds
// none. After end of output it returns nullopt, so a final fragment with no LF is never returned.
std::optional<std::string> ServerProcess::readLine() {
    while (true) {
        const auto lf = stdout_.find('\n', consumed_);
        if (lf != std::string::npos) {
            std::string line = stdout_.substr(consumed_, lf - consumed_);
            consumed_ = lf + 1;
            return line;
        }
        if (stdout_fd_ < 0)
            return std::nullopt;
        char buffer[65536];
        const ssize_t n = ::read(stdout_fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Both end of file and a read error close the descriptor; the loop then tries the buffer
        // once more before returning nullopt.
        if (n <= 0) {
            ::close(stdout_fd_);
            stdout_fd_ = -1;
            continue;
        }
        stdout_.append(buffer, static_cast<std::size_t>(n));
    }
}

void ServerProcess::closeInput() {
    if (stdin_ >= 0) {
        ::close(stdin_);
        stdin_ = -1;
    }
}

// keepInput lets runServer's writer thread close the input itself once it has sent everything. A
// second call returns the cached status.
int ServerProcess::finish(bool keepInput) {
    if (status_)
        return *status_;
    if (!keepInput)
        closeInput();
    // Drain both outputs together so the child never blocks on a full pipe.
    while (stdout_fd_ >= 0 || stderr_fd_ >= 0) {
        // poll skips entries whose descriptor is negative, so a stream that has already closed
        // drops out of the set.
        pollfd fds[2] = {{stdout_fd_, POLLIN, 0}, {stderr_fd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? stdout_fd_ : stderr_fd_;
            if (fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // A hang-up shows up as a nonzero revents and a read of 0, which closes that stream
            // and eventually ends the loop.
            if (n <= 0) {
                ::close(fd);
                fd = -1;
                continue;
            }
            (i == 0 ? stdout_ : stderr_).append(buffer, static_cast<std::size_t>(n));
        }
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Exit codes pass through unchanged and deaths by signal become 128 plus the signal, so
    // SIGKILL gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *status_;
}

long ServerProcess::peakResidentKiB() const {
    // Read from the child itself: the rusage of a spawned child also counts its parent's memory from
    // before the exec.
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

ServerRun runServer(const std::string& home, std::string_view input, std::vector<std::string> arguments) {
    // The server's standard output stays open, so every reply is collected.
    ServerProcess server({home, std::move(arguments), false});
    // Write from a thread so that a large input cannot deadlock against unread replies.
    std::thread writer([&] {
        try {
            server.send(input);
        } catch (...) {
            // The server may stop reading first (a failed write ends it); what it answered is what counts.
        }
        server.closeInput();
    });
    ServerRun run;
    // Draining starts at once, while the writer thread may still be sending; the writer, not
    // finish, closes the input.
    run.status = server.finish(true);
    // The writer is joined before the outputs are read, so it has finished touching the server
    // object.
    writer.join();
    run.output = server.output();
    run.errors = server.errors();
    return run;
}

} // namespace drevan::testing
