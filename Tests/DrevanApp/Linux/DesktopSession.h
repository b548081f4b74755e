#pragma once

#include "Support/TemporaryFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace drevan::testing {

// The desktop a Linux integration test runs on, made by the test process itself: a temporary HOME with
// its own XDG folders, a private session bus, a private system bus and an Xvfb display. The environment
// points at them from construction until the process ends; nothing of the machine's own desktop is used.
// The buses and the display are shared by every test of the process; the HOME, XDG and runtime folders
// are renewed for each test (beginTest) and the display's X resources emptied, so a database, settings
// file, lock, entry or resource one test leaves behind never reaches the next, whether the tests run each
// in a process of its own or all in one.
class DesktopSession final {
public:
    // `screen`: the X screen's size and depth as Xvfb takes them; one 1280x800 monitor unless a test asks
    // for a larger screen to split into monitors of its own.
    explicit DesktopSession(const std::string& screen = "1280x800x24");
    ~DesktopSession();

    // The session the current test process runs in (made by its main), or null while tests are listed.
    static DesktopSession* current();

    // Gives the test about to run a HOME, XDG and runtime folders of its own, points the environment at
    // them, and empties the display's X resources (RESOURCE_MANAGER).
    void beginTest();

    const std::string& root() const { return root_; }
    std::string home() const { return current_ + "/home"; }
    std::string configHome() const { return current_ + "/config"; }
    std::string dataHome() const { return current_ + "/data"; }
    std::string cacheHome() const { return current_ + "/cache"; }
    std::string runtimeFolder() const { return current_ + "/runtime"; }
    // The folder of D-Bus service files for the session bus (empty at start).
    std::string serviceFolder() const { return root_ + "/services"; }

private:
    TemporaryFolder folder_;
    std::string root_;
    // The current test's folders, below root_.
    std::string current_;
    int tests_ = 0;
    bool sessionBusUp_ = false;
    bool displayUp_ = false;
    // The desktop's own processes; they die with the test process, however it ends.
    std::vector<int> processes_;
};

} // namespace drevan::testing
