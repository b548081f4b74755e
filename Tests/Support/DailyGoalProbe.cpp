// One process acting on a shared database for the cross-process daily-goal tests. It opens the store, says
// "ready", waits for a line on standard input so that every process of a test acts at the same moment,
// acts, and prints one line: the result, or "error: " and the error's message.
//
//   tarnwick-dailygoal-probe progress <database> <instant> <zone>   (prints today's key, or "none")
//   tarnwick-dailygoal-probe consume <database> <session id>         (prints "true" or "false")

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "ProbeProcess.h"

#include <iostream>
#include <string>

namespace {

using namespace drevan;
using testing::waitForGo;

int usage() {
    std::cerr << "usage: tarnwick-dailygoal-probe progress <database> <instant> <zone>\n"
                 "       tarnwick-dailygoal-probe consume <database> <session id>\n";
    return 64;
}

int run(int argc, char** argv) {
    if (argc < 4)
        return usage();
    const std::string command = argv[1];
    SQLiteStore store(argv[2], SQLiteAccessMode::readWrite);
    if (command == "progress" && argc == 5) {
        const auto zone = TimeZone::named(argv[4]);
        if (!zone)
            return usage();
        const Instant at = std::stod(argv[3]);
        waitForGo();
        const DailyGoalProgress progress = store.dailyGoalProgress(at, *zone);
        std::cout << (progress.today ? progress.today->id : "none") << std::endl;
        return 0;
    }
    if (command == "consume" && argc == 4) {
        const auto id = UUID::parse(argv[3]);
        if (!id)
            return usage();
        waitForGo();
        std::cout << (store.consumeDailyGoalNotification(*id) ? "true" : "false") << std::endl;
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char** argv) {
    return drevan::testing::runProbe("tarnwick-dailygoal-probe", [&] { return run(argc, argv); });
}
