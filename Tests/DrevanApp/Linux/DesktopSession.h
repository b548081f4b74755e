#pragma once

#include "Support/TemporaryFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace drevan::testing {

// The desktop a Linux integration test runs on, made by the test process itself: a temporary HOME with
// its own XDG folders, a private session bus, a private system bus and an Xvfb display. The environment
// points at them from construction until the process ends; nothing of the machine's own desktop is used.
class DesktopSession final {
public:
    DesktopSession();
    ~DesktopSession();

    // The session the current test process runs in (made by its main), or null while tests are listed.
    static DesktopSession* current();

    const std::string& root() const { return root_; }
    std::string home() const { return root_ + "/home"; }
    std::string configHome() const { return root_ + "/config"; }
    std::string dataHome() const { return root_ + "/data"; }
    // The folder of D-Bus service files for the session bus (empty at start).
    std::string serviceFolder() const { return root_ + "/services"; }

private:
    TemporaryFolder folder_;
    std::string root_;
    // The desktop's own processes; they die with the test process, however it ends.
    std::vector<int> processes_;
};

} // namespace drevan::testing
