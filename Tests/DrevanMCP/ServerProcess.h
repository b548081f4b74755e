#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace drevan::testing {

// The built DrevanMCP running as a child with pipes on its three standard descriptors and HOME set to a
// folder of the test's choosing.
class ServerProcess final {
public:
    struct Options {
        std::string home;
        std::vector<std::string> arguments;
        bool closeStdout = false; // the child's standard output is a pipe whose read end is already closed
        bool startWithoutStdout = false; // the child starts with descriptor 1 closed
        // RLIMIT_FSIZE of the child, set between fork and exec, as a shell's `ulimit -f` would.
        std::optional<rlim_t> fileSizeLimit = std::nullopt;
    };

    explicit ServerProcess(const Options& options);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    pid_t pid() const noexcept { return pid_; }
    // Writes all bytes to the child's standard input.
    void send(std::string_view bytes);
    // Reads one reply line (without its LF); nothing at end of output.
    std::optional<std::string> readLine();
    // Closes the child's standard input.
    void closeInput();
    // Closes standard input (unless `keepInput`), reads both outputs to their end and waits; returns the
    // exit status (or 128 + signal).
    int finish(bool keepInput = false);

    const std::string& output() const noexcept { return stdout_; }
    // The running child's peak resident memory so far in KiB (VmHWM); 0 when it cannot be read.
    long peakResidentKiB() const;
    const std::string& errors() const noexcept { return stderr_; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_fd_ = -1;
    int stderr_fd_ = -1;
    std::string stdout_;
    std::string stderr_;
    std::size_t consumed_ = 0;
    std::optional<int> status_;
};

// Runs the server on `input` to completion.
struct ServerRun {
    int status = 0;
    std::string output;
    std::string errors;
};
ServerRun runServer(const std::string& home, std::string_view input, std::vector<std::string> arguments = {});

} // namespace drevan::testing
