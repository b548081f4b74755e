// A helper process for the store's cross-process tests. Commands:
//   open <path>               wait for end of standard input, then open the store read-write
//   hold-write <path>         open the store, take the write lock, say "ready", hold it until end of input
//   hold-update-lock <path>   take the exclusive update gate, say "ready", hold it until killed
//   open-limited <path> <n>   open the store with every file write limited to n bytes
//   open-few-files <path>     open the store with room for two more open files only (the database and one
//                             more connection to it)
// Exit status 0 on success; on failure the error's message is written to standard output and the status is 1.

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Store/UpdateInstallationGate.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void waitForEndOfInput() {
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
}

void sayReady() {
    std::cout << "ready" << std::endl;
}

int run(const std::string& command, const std::string& path, const char* extra) {
    using drevan::SQLiteAccessMode;
    using drevan::SQLiteStore;
    if (command == "open") {
        waitForEndOfInput();
        SQLiteStore store(path, SQLiteAccessMode::readWrite);
        return 0;
    }
    if (command == "hold-write") {
        SQLiteStore store(path, SQLiteAccessMode::readWrite);
        store.writeTransaction([&] {
            sayReady();
            waitForEndOfInput();
        });
        return 0;
    }
    if (command == "hold-update-lock") {
        drevan::UpdateInstallationGate gate(path, true);
        sayReady();
        for (;;)
            ::pause();
    }
    if (command == "open-limited" && extra) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(std::stoll(extra)), static_cast<rlim_t>(std::stoll(extra))};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        SQLiteStore store(path, SQLiteAccessMode::readWrite);
        return 0;
    }
    if (command == "open-few-files") {
        const int probe = ::dup(STDIN_FILENO);
        ::close(probe);
        const rlimit limit{static_cast<rlim_t>(probe + 2), static_cast<rlim_t>(probe + 2)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        SQLiteStore store(path, SQLiteAccessMode::readWrite);
        return 0;
    }
    std::cout << "unknown command" << std::endl;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    try {
        return run(argv[1], argv[2], argc > 3 ? argv[3] : nullptr);
    } catch (const std::exception& error) {
        std::cout << error.what() << std::endl;
        return 1;
    }
}
