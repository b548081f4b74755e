#include "DesktopSession.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace drevan::testing {

namespace {

void writeBusConfig(const std::string& path, const std::string& type, const std::string& socket,
                    const std::string& services) {
    std::ofstream out(path);
    out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n  <type>"
        << type << "</type>\n  <listen>unix:path=" << socket << "</listen>\n  <auth>EXTERNAL</auth>\n";
    if (!services.empty())
        out << "  <servicedir>" << services << "</servicedir>\n";
    out << "  <policy context=\"default\">\n    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
           "  </policy>\n</busconfig>\n";
}

// In a forked child: becomes the program `arguments` names, or ends with 127.
[[noreturn]] void execArguments(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Starts `arguments` with its standard output on a pipe and returns the first line it prints. The child
// is told to end when this process ends, so a crashed or killed test leaves no bus or display behind.
std::string startAndReadLine(const std::vector<std::string>& arguments, std::vector<int>& processes) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(out[1], STDOUT_FILENO);
        execArguments(arguments);
    }
    ::close(out[1]);
    if (pid < 0)
        throw std::runtime_error("fork failed");
    processes.push_back(pid);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        line.push_back(c);
    // Later output goes nowhere; the pipe stays open so the child never writes into a closed pipe.
    if (line.empty())
        throw std::runtime_error(arguments.front() + " did not start");
    return line;
}

// Runs `arguments` to its end; false unless it exits with 0.
bool runToEnd(const std::vector<std::string>& arguments) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        execArguments(arguments);
    }
    int status = 0;
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

namespace {
DesktopSession* currentSession = nullptr;
} // namespace

DesktopSession* DesktopSession::current() {
    return currentSession;
}

DesktopSession::DesktopSession(const std::string& screen) : root_(folder_.path().string()) {
    currentSession = this;
    std::filesystem::create_directories(serviceFolder());
    beginTest();
    ::setenv("XDG_SESSION_TYPE", "x11", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("XDG_CONFIG_DIRS");

    auto bus = [this](const std::string& config) {
        return startAndReadLine({"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                                 "--print-address=1"},
                                processes_);
    };
    writeBusConfig(root_ + "/session.conf", "session", root_ + "/session_bus", serviceFolder());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus(root_ + "/session.conf").c_str(), 1);
    sessionBusUp_ = true;
    writeBusConfig(root_ + "/system.conf", "system", root_ + "/system_bus", "");
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus(root_ + "/system.conf").c_str(), 1);
    // -noreset: by default the server starts over whenever its last client leaves, as between two tests,
    // and refuses connections while it does.
    const std::string display = startAndReadLine(
        {"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", screen},
        processes_);
    ::setenv("DISPLAY", (":" + display).c_str(), 1);
    displayUp_ = true;
}

void DesktopSession::beginTest() {
    current_ = root_ + "/test" + std::to_string(++tests_);
    for (const char* sub : {"home", "config", "data", "cache", "runtime"})
        std::filesystem::create_directories(current_ + "/" + sub);
    ::chmod(runtimeFolder().c_str(), 0700);
    ::setenv("HOME", home().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
    ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", cacheHome().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtimeFolder().c_str(), 1);
    // Services the session bus starts on demand take the bus's environment, not the test's.
    if (sessionBusUp_ && !runToEnd({"/usr/bin/dbus-update-activation-environment", "HOME", "XDG_CONFIG_HOME",
                                    "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}))
        throw std::runtime_error("the session bus kept its environment");
    // The X resources live on the display, not in a process: a settings manager that ran in an earlier test
    // leaves its Xft.dpi there, which Qt would read and multiply with the next test's own scale.
    if (displayUp_ && !runToEnd({"/usr/bin/xrdb", "-remove"}))
        throw std::runtime_error("the display kept its X resources");
}

DesktopSession::~DesktopSession() {
    currentSession = nullptr;
}

} // namespace drevan::testing
