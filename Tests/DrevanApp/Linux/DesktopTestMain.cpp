// Every test process of the Linux integrations gets its own desktop (see DesktopSession) before Qt
// starts, so the buses and the display it reads from the environment are the test's own.
#include "DesktopSession.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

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

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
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
