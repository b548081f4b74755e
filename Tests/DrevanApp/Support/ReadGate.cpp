// The stand-in for the engine's sqlite3_open_v2 and sqlite3_close in the test program (ReadGate.h): every
// call in the program reaches these first, and the engine's own through dlsym.

#include "Support/ReadGate.h"

#include <sqlite3.h>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace drevan::testing {
namespace {

// A minute: far past what any read takes to reach its connection or to end once let go.
constexpr std::chrono::minutes kCap{1};

struct Gate final {
    std::mutex mutex;
    std::condition_variable changed;
    bool shut = false;
    int held = 0;
    bool gaveWay = false;
    // The connections that were held, until they close.
    std::set<sqlite3*> passed;
};

Gate& gate() {
    static Gate shared;
    return shared;
}

// Waits while the gate is shut; true when the connection was held.
bool waitAtGate() {
    Gate& g = gate();
    std::unique_lock<std::mutex> lock(g.mutex);
    if (!g.shut)
        return false;
    ++g.held;
    g.changed.notify_all();
    if (!g.changed.wait_for(lock, kCap, [&] { return !g.shut; }))
        g.gaveWay = true;
    --g.held;
    g.changed.notify_all();
    return true;
}

} // namespace

ReadGate::ReadGate() {
    const std::lock_guard<std::mutex> lock(gate().mutex);
    gate().shut = true;
    gate().gaveWay = false;
}

ReadGate::~ReadGate() {
    open();
    awaitClosed();
}

bool ReadGate::awaitHeld(int count) {
    Gate& g = gate();
    std::unique_lock<std::mutex> lock(g.mutex);
    return g.changed.wait_for(lock, kCap, [&] { return g.held >= count; });
}

int ReadGate::held() {
    const std::lock_guard<std::mutex> lock(gate().mutex);
    return gate().held;
}

void ReadGate::open() {
    const std::lock_guard<std::mutex> lock(gate().mutex);
    gate().shut = false;
    gate().changed.notify_all();
}

bool ReadGate::awaitClosed() {
    Gate& g = gate();
    std::unique_lock<std::mutex> lock(g.mutex);
    return g.changed.wait_for(lock, kCap, [&] { return g.held == 0 && g.passed.empty(); });
}

bool ReadGate::gaveWay() {
    const std::lock_guard<std::mutex> lock(gate().mutex);
    return gate().gaveWay;
}

} // namespace drevan::testing

using drevan::testing::gate;

extern "C" int sqlite3_open_v2(const char* filename, sqlite3** database, int flags, const char* vfs) {
    using Open = int (*)(const char*, sqlite3**, int, const char*);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "sqlite3_open_v2"));
    const bool held = (flags & SQLITE_OPEN_READONLY) != 0 && syscall(SYS_gettid) != getpid() &&
                      drevan::testing::waitAtGate();
    const int result = real(filename, database, flags, vfs);
    if (held && database != nullptr && *database != nullptr) {
        const std::lock_guard<std::mutex> lock(gate().mutex);
        gate().passed.insert(*database);
    }
    return result;
}

extern "C" int sqlite3_close(sqlite3* database) {
    using Close = int (*)(sqlite3*);
    static const auto real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "sqlite3_close"));
    const int result = real(database);
    const std::lock_guard<std::mutex> lock(gate().mutex);
    if (result == SQLITE_OK && gate().passed.erase(database) > 0)
        gate().changed.notify_all();
    return result;
}
