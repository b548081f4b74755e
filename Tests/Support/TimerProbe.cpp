// One process acting on a shared database for the cross-process timer tests. It opens the store, says
// "ready", waits for a line on standard input so that every process of a test acts at the same moment,
// acts, and prints one line: the transition's outcome, "started", or "error: " and the error's message.
//
//   tarnwick-timer-probe reconcile <database> <instant>
//   tarnwick-timer-probe start <database> <instant> <expected version>
//   tarnwick-timer-probe hold-update-lock <database>   (holds the exclusive gate until standard input ends)

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Store/UpdateInstallationGate.h"
#include "DrevanCore/Timer/TimerService.h"
#include "ProbeProcess.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

using namespace drevan;
using testing::waitForGo;

int usage() {
    std::cerr
        << "usage: tarnwick-timer-probe reconcile|start|hold-update-lock <database> [instant] [version]\n";
    return 64;
}

int run(int argc, char** argv) {
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    const std::string database = argv[2];

    if (command == "hold-update-lock") {
        const UpdateInstallationGate gate(database, true);
        std::cout << "held" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        return 0;
    }

    if (argc < 4)
        return usage();
    const Instant instant = std::stod(argv[3]);
    SQLiteStore store(database, SQLiteAccessMode::readWrite);
    TimerService timer(store, [instant] { return instant; });

    if (command == "reconcile") {
        waitForGo();
        std::cout << rawValue(timer.reconcile().outcome) << std::endl;
        return 0;
    }
    if (command == "start" && argc >= 5) {
        const std::int64_t expectedVersion = std::stoll(argv[4]);
        waitForGo();
        timer.startFocus(std::nullopt, expectedVersion);
        std::cout << "started" << std::endl;
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char** argv) {
    return drevan::testing::runProbe("tarnwick-timer-probe", [&] { return run(argc, argv); });
}
