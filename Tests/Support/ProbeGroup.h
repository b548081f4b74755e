#pragma once

#include "Support/ChildProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace drevan::testing {

// Starts one `probe` process per command (the probe's path, then the command's words), waits until each
// has said "ready", lets them all act at once, and collects the one line each prints; each has ended when
// this returns.
inline std::vector<std::string> runProbesTogether(const std::string& probe,
                                                  const std::vector<std::vector<std::string>>& commands) {
    std::vector<std::unique_ptr<ChildProcess>> probes;
    for (const auto& command : commands) {
        std::vector<std::string> arguments{probe};
        arguments.insert(arguments.end(), command.begin(), command.end());
        probes.push_back(std::make_unique<ChildProcess>(arguments));
    }
    std::vector<ChildProcess*> ready;
    for (auto& child : probes) {
        const std::string line = child->readLine();
        EXPECT_EQ(line, "ready");
        if (line == "ready")
            ready.push_back(child.get());
    }
    for (ChildProcess* child : ready)
        child->send("go");
    std::vector<std::string> lines;
    for (auto& child : probes)
        lines.push_back(child->readLine());
    for (auto& child : probes) {
        child->closeInput();
        child->wait();
    }
    return lines;
}

} // namespace drevan::testing
