// Every test process of the Linux integrations gets its own desktop (see DesktopSession) before Qt
// starts, so the buses and the display it reads from the environment are the test's own.
#include "DesktopSession.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

// Renews the desktop's folders before each test, so a test run with the others in one process finds them
// as fresh as one run alone.
class FreshFolders final : public ::testing::EmptyTestEventListener {
public:
    explicit FreshFolders(drevan::testing::DesktopSession& desktop) : desktop_(desktop) {}
    void OnTestStart(const ::testing::TestInfo&) override { desktop_.beginTest(); }

private:
    drevan::testing::DesktopSession& desktop_;
};

// The app reads its days, weeks and years off the wall clock, and the tests place their sessions and goals
// by it too (the last hour, yesterday): in a zone of whole hours where it is just past noon, what a test
// seeds is in today and this week at whatever hour, weekday or date it runs, and no midnight, New Year or
// change of daylight saving time comes while it runs. The app and everything else a test starts take the
// zone with the rest of the environment.
void runAtNoon() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    const int east = 12 - utc.tm_hour; // from -11 to +12, all of them zones of the tz database
    // The Etc zones' signs are POSIX's: "Etc/GMT-3" is three hours east of Greenwich.
    const std::string zone = east == 0  ? std::string("Etc/UTC")
                             : east > 0 ? "Etc/GMT-" + std::to_string(east)
                                        : "Etc/GMT+" + std::to_string(-east);
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    runAtNoon();
    std::unique_ptr<drevan::testing::DesktopSession> desktop;
    if (!GTEST_FLAG_GET(list_tests)) {
#ifdef DESKTOP_SCREEN
        desktop = std::make_unique<drevan::testing::DesktopSession>(DESKTOP_SCREEN);
#else
        desktop = std::make_unique<drevan::testing::DesktopSession>();
#endif
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders(*desktop));
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
#ifdef DESKTOP_ACCESSIBILITY
    // On the display, with Qt's bridge to the accessibility bus on as soon as a test starts the bus.
    if (desktop) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    }
#endif
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
