// The four tools over a generated history of 50,000 sessions inside one 366-day window, answered in
// process through the server's request handler, and side by side with a minimal Node.js server on the
// official MCP SDK over the same file: start-up to the initialize reply, and a timer_status round trip.
//
// Targets: sessions_list 100 @ 0 < 5 ms; 500 @ 49,500 < 50 ms; phase + status filter < 15 ms;
// timer_status with nothing due < 0.5 ms; sessions_get < 0.5 ms; DrevanMCP starts >= 10x faster than the
// Node server and answers timer_status no slower. The Node side needs `npm ci` in Benchmarks/NodeServer;
// better-sqlite3 then builds from source, and where node-gyp cannot download Node's headers it takes the
// installed ones with `npm_config_nodedir=/usr npm ci`.

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanMCP/CoreDataSource.h"
#include "DrevanMCP/MCPServer.h"
#include "DrevanMCP/ToolCalls.h"

#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace drevan;

constexpr double kWindowStart = 1767225600; // 2026-01-01T00:00:00Z
constexpr int kSessions = 50'000;
const char* const kFrom = "2026-01-01T00:00:00Z";
const char* const kTo = "2027-01-02T00:00:00Z"; // exactly 366 days later

// A HOME holding a database with the generated history; removed at exit.
class History final {
public:
    History() {
        const auto folder = home_.path() / ".local" / "share" / "tarnwick";
        std::filesystem::create_directories(folder);
        path_ = (folder / "tarnwick.sqlite3").string();
        SQLiteStore store(path_, SQLiteAccessMode::readWrite);
        // One statement generates every row: deterministic lower-case ids, phases and statuses in a fixed
        // mix, a few labels, starts spread evenly over the window.
        const double spacing = 366.0 * 86400.0 / kSessions;
        store.execute("BEGIN IMMEDIATE");
        store.execute(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(kSessions - 1) +
            ") INSERT INTO sessions (id, timer_id, phase, started_at, ended_at, planned_duration_seconds, "
            "actual_duration_seconds, status, project_label, created_at) SELECT "
            "printf('%08x-0000-4000-8000-%012x', i, i * 7919), "
            "printf('%08x-1111-4111-8111-%012x', i, i), "
            "CASE WHEN i % 10 < 6 THEN 'focus' WHEN i % 10 < 9 THEN 'short_break' ELSE 'long_break' END, "
            "s, s + 300, 1500, 300, "
            "CASE WHEN i % 5 = 0 THEN 'cancelled' ELSE 'completed' END, "
            "CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN 'Thesis' WHEN 2 THEN 'Client/Work' ELSE 'Reading' END, "
            "s + 300 FROM (SELECT i, " +
            std::to_string(kWindowStart) + " + i * " + std::to_string(spacing) + " AS s FROM n)");
        store.execute("COMMIT");
    }

    std::string home() const { return home_.path().string(); }
    const std::string& path() const { return path_; }

private:
    drevan::testing::TemporaryFolder home_;
    std::string path_;
};

History& history() {
    static History instance;
    return instance;
}

const std::string kInitialize =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
    R"("capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})";

std::string toolCall(const std::string& name, const std::string& arguments) {
    return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" + name +
           R"(","arguments":)" + arguments + "}}";
}

std::string listArguments(const std::string& extra) {
    return std::string(R"({"from":")") + kFrom + R"(","to":")" + kTo + R"(","timezone":"Europe/Paris")" +
           (extra.empty() ? "" : "," + extra) + "}";
}

// In process: the whole request line to the whole reply text, as the serving loop does it.
void answer(benchmark::State& state, const std::string& line) {
    SQLiteStore store(history().path(), SQLiteAccessMode::readWrite);
    MCPServer server(std::make_unique<ToolCalls>(std::make_unique<CoreDataSource>(store)), systemNow,
                     nullptr);
    server.responseForLine(kInitialize);
    const auto first = server.responseForLine(line);
    if (!first || first->find("\"isError\":false") == std::string::npos) {
        state.SkipWithError(("tool call failed: " + first.value_or("no reply")).c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(server.responseForLine(line));
}

void BM_SessionsListFirstPage(benchmark::State& state) {
    answer(state, toolCall("sessions_list", listArguments(R"("limit":100,"offset":0)")));
}
void BM_SessionsListLastPage(benchmark::State& state) {
    answer(state, toolCall("sessions_list", listArguments(R"("limit":500,"offset":49500)")));
}
void BM_SessionsListPhaseAndStatus(benchmark::State& state) {
    answer(state, toolCall("sessions_list", listArguments(R"("phase":"focus","status":"completed")")));
}
void BM_TimerStatusNothingDue(benchmark::State& state) {
    answer(state, toolCall("timer_status", "{}"));
}
void BM_SessionsGet(benchmark::State& state) {
    // The generated id of session 24,902, in upper case as a client may send it.
    char id[37];
    std::snprintf(id, sizeof id, "%08X-0000-4000-8000-%012llX", 24902, 24902ULL * 7919ULL);
    answer(state, toolCall("sessions_get", std::string(R"({"id":")") + id + "\"}"));
}

BENCHMARK(BM_SessionsListFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionsListLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionsListPhaseAndStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimerStatusNothingDue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionsGet)->Unit(benchmark::kMicrosecond);

// ---- Side by side with the Node.js server, each a real process on pipes ----

// A server process with its standard input and output on pipes; killed and reaped when it goes.
class ServerProcess final {
public:
    explicit ServerProcess(const std::vector<std::string>& command) {
        ::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> environment{"HOME=" + history().home(), "PATH=/usr/local/bin:/usr/bin:/bin",
                                             "TZ=UTC"};
        std::vector<char*> envp;
        for (auto& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = command;
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
        if (rc != 0)
            throw std::runtime_error("spawn failed");
    }
    ~ServerProcess() {
        ::close(input_);
        ::close(output_);
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Writes one request line and returns the reply line.
    std::string roundTrip(const std::string& line) {
        const std::string request = line + "\n";
        if (::write(input_, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            throw std::runtime_error("write failed");
        for (;;) {
            const auto newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                std::string reply = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return reply;
            }
            char chunk[65536];
            pollfd fd{output_, POLLIN, 0};
            if (::poll(&fd, 1, 30'000) <= 0)
                throw std::runtime_error("no reply within 30 s");
            const ssize_t n = ::read(output_, chunk, sizeof chunk);
            if (n <= 0)
                throw std::runtime_error("server closed its output");
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // User and system CPU time of all the server's threads so far, from /proc (clock-tick resolution).
    double cpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // Fields after the command name, which ends with the last ')': state is field 3, utime 14, stime 15.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int index = 3; index <= 15 && fields >> field; ++index)
            if (index >= 14)
                ticks += std::stod(field);
        return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
};

std::vector<std::string> drevanCommand() {
    return {DREVAN_MCP_BINARY};
}
std::vector<std::string> nodeCommand() {
    return {"node", std::string(NODE_SERVER_DIR) + "/server.mjs"};
}

bool nodeServerInstalled() {
    return std::filesystem::exists(std::string(NODE_SERVER_DIR) + "/node_modules");
}

void startUp(benchmark::State& state, const std::vector<std::string>& command) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ServerProcess server(command);
        const auto reply = server.roundTrip(kInitialize);
        const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        if (reply.find("\"result\"") == std::string::npos)
            state.SkipWithError(("initialize failed: " + reply).c_str());
    }
}

void timerStatusRoundTrip(benchmark::State& state, const std::vector<std::string>& command) {
    ServerProcess server(command);
    server.roundTrip(kInitialize);
    const auto line = toolCall("timer_status", "{}");
    const auto first = server.roundTrip(line);
    if (first.find("\"isError\":false") == std::string::npos) {
        state.SkipWithError(("timer_status failed: " + first).c_str());
        return;
    }
    const double cpuBefore = server.cpuSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(server.roundTrip(line));
    // The server's own work per request, which the load of a shared machine does not inflate.
    state.counters["server_cpu_us"] =
        (server.cpuSeconds() - cpuBefore) * 1e6 /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_StartUp_DrevanMCP(benchmark::State& state) {
    startUp(state, drevanCommand());
}
void BM_StartUp_NodeSDKServer(benchmark::State& state) {
    if (!nodeServerInstalled())
        return state.SkipWithError("run npm ci in Benchmarks/NodeServer");
    startUp(state, nodeCommand());
}
void BM_TimerStatusRoundTrip_DrevanMCP(benchmark::State& state) {
    timerStatusRoundTrip(state, drevanCommand());
}
void BM_TimerStatusRoundTrip_NodeSDKServer(benchmark::State& state) {
    if (!nodeServerInstalled())
        return state.SkipWithError("run npm ci in Benchmarks/NodeServer");
    timerStatusRoundTrip(state, nodeCommand());
}

// The machine is shared, so each side runs several times and the medians are compared; running with
// --benchmark_enable_random_interleaving=true spreads the noise over both sides alike.
BENCHMARK(BM_StartUp_DrevanMCP)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(5);
BENCHMARK(BM_StartUp_NodeSDKServer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(5);
BENCHMARK(BM_TimerStatusRoundTrip_DrevanMCP)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_TimerStatusRoundTrip_NodeSDKServer)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
