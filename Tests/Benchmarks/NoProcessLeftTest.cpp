// A benchmark program run briefly as a caller would run it, with its standard output and error read through
// one pipe: the benchmark asked for must have run, the pipe must reach its end once the program has exited,
// and no process the program started may still be alive. This test adopts every orphan of the run (it is a
// child subreaper), so whatever the program left behind becomes its child and is seen, then ended.
#include "PrivateSessionBus.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string commandLine(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (char& c : text)
        c = c == '\0' ? ' ' : c;
    return text;
}

// A process that has ended but is not reaped yet is no longer running, nor is one the kernel has marked as
// exiting: a bus daemon the program ended as it exited may still be letting go of its memory.
bool ended(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return true;
    // After the name: state, parent, group, session, terminal, terminal group, flags.
    std::istringstream fields(line.substr(close + 1));
    std::string state, skipped;
    unsigned long flags = 0;
    fields >> state >> skipped >> skipped >> skipped >> skipped >> skipped >> flags;
    constexpr unsigned long exiting = 0x4; // PF_EXITING
    return state == "Z" || state == "X" || (flags & exiting) != 0;
}

struct Finished final {
    int status = -1;
    bool outputEnded = false;
    std::string output;
    // The name of each benchmark run the program reported.
    std::vector<std::string> ran;
    std::vector<std::string> leftBehind;
};

// The names of the runs a benchmark program's JSON report lists; none when it wrote no report.
std::vector<std::string> reportedRuns(const std::filesystem::path& report) {
    std::ifstream file(report);
    const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    std::vector<std::string> names;
    if (json.is_object() && json.contains("benchmarks") && json["benchmarks"].is_array())
        for (const nlohmann::json& benchmark : json["benchmarks"])
            if (benchmark.contains("run_name") && benchmark["run_name"].is_string())
                names.push_back(benchmark["run_name"].get<std::string>());
    return names;
}

// Whether the run reported a run of `benchmark`, whose name may go on with its arguments and options
// ("BM_IdleApp/iterations:1/manual_time"). A filter that matches nothing runs nothing, and the program
// exits with 0 all the same.
bool ran(const Finished& run, const std::string& benchmark) {
    return std::any_of(run.ran.begin(), run.ran.end(), [&benchmark](const std::string& name) {
        return name == benchmark || name.rfind(benchmark + "/", 0) == 0;
    });
}

// Runs `arguments` with `environment` added, reads its output until the pipe ends (at most `bound`), reads
// the runs it reports, and then lists and ends the processes still alive under this one.
Finished runAndCollect(std::vector<std::string> arguments,
                       const std::vector<std::pair<std::string, std::string>>& environment,
                       std::chrono::seconds bound) {
    Finished run;
    const std::filesystem::path report =
        std::filesystem::temp_directory_path() / ("no-process-left-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(report);
    arguments.push_back("--benchmark_out=" + report.string());
    arguments.push_back("--benchmark_out_format=json");
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    const auto deadline = Clock::now() + bound;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd waiting{out[0], POLLIN, 0};
        if (left <= 0 || ::poll(&waiting, 1, static_cast<int>(left)) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            run.outputEnded = n == 0;
            break;
        }
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (!run.outputEnded)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, &run.status, 0);
    run.ran = reportedRuns(report);
    std::filesystem::remove(report);

    for (const pid_t child : drevan::benchmarks::childProcesses()) {
        if (!ended(child))
            run.leftBehind.push_back(std::to_string(child) + ": " + commandLine(child));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return run;
}

class NoProcessLeftTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
};

// Each program briefly: the launch benchmark on the empty store, the idle benchmark over a one-second window.
TEST_F(NoProcessLeftTest, ABenchmarkRunEndsEverythingItStarted) {
    struct Case {
        const char* program;
        std::string benchmark;
        std::vector<std::pair<std::string, std::string>> environment;
    };
    const Case cases[] = {
        {LAUNCH_BENCHMARK_BINARY, "BM_LaunchToFirstWindow/empty", {}},
        {APP_IDLE_BENCHMARK_BINARY, "BM_IdleApp", {{"TARNWICK_IDLE_SECONDS", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const Finished run = runAndCollect({c.program, "--benchmark_filter=" + c.benchmark}, c.environment,
                                           std::chrono::seconds(60));
        EXPECT_TRUE(ran(run, c.benchmark)) << "it ran no " << c.benchmark << ":\n" << run.output;
        EXPECT_TRUE(run.outputEnded) << "its output was still held open:\n" << run.output;
        ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
        EXPECT_EQ(run.output.find("ERROR OCCURRED"), std::string::npos) << run.output;
        EXPECT_TRUE(run.leftBehind.empty()) << ::testing::PrintToString(run.leftBehind);
    }
}

// The check above tells a run of the benchmark from a run that did nothing, as a renamed benchmark would
// leave the filter: the program ends with 0 either way.
TEST_F(NoProcessLeftTest, AFilterThatMatchesNoBenchmarkRunsNothing) {
    const Finished run = runAndCollect({LAUNCH_BENCHMARK_BINARY, "--benchmark_filter=BM_NoSuchThing"}, {},
                                       std::chrono::seconds(60));
    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_FALSE(ran(run, "BM_NoSuchThing")) << run.output;
    EXPECT_TRUE(run.ran.empty()) << ::testing::PrintToString(run.ran);
    EXPECT_TRUE(run.leftBehind.empty()) << ::testing::PrintToString(run.leftBehind);
}

} // namespace
