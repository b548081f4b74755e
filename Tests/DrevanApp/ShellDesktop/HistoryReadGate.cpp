// Preloaded into the app by a test, holds the reads of the history that run away from the main thread until
// the test lets them go, as a long history holds them on a slow machine: a read-only connection opened by any
// thread but the main one waits, before it opens, until the file that TARNWICK_TEST_HISTORY_READ_GATE names
// exists. The wait is on the file's folder's inotify events, not on a timer. The main thread's connections
// open as ever.

#include <sqlite3.h>

#include <dlfcn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

void waitForGate(const std::string& gate) {
    const std::string::size_type slash = gate.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : gate.substr(0, slash);
    const int events = inotify_init1(IN_CLOEXEC);
    if (events < 0)
        return;
    // Watched before the first look, so that a file made in between is not missed.
    if (inotify_add_watch(events, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE) >= 0) {
        alignas(inotify_event) char buffer[4096];
        while (access(gate.c_str(), F_OK) != 0)
            if (read(events, buffer, sizeof buffer) <= 0)
                break;
    }
    close(events);
}

} // namespace

extern "C" int sqlite3_open_v2(const char* filename, sqlite3** database, int flags, const char* vfs) {
    using Open = int (*)(const char*, sqlite3**, int, const char*);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "sqlite3_open_v2"));
    const char* gate = std::getenv("TARNWICK_TEST_HISTORY_READ_GATE");
    if (gate != nullptr && *gate != '\0' && (flags & SQLITE_OPEN_READONLY) != 0 &&
        syscall(SYS_gettid) != getpid())
        waitForGate(gate);
    return real(filename, database, flags, vfs);
}
