#pragma once

// A fixture shared by the benchmarks of one program, made on first use. Widgets, models and their timers
// must go while the program's QApplication still exists, which a function-local static would outlive: the
// program's main calls `releaseSharedFixtures()` before it returns.

#include <functional>
#include <memory>
#include <vector>

namespace drevan::benchmarks {

inline std::vector<std::function<void()>>& sharedFixtureReleases() {
    static std::vector<std::function<void()>> releases;
    return releases;
}

template <class Fixture> Fixture& sharedFixture() {
    static std::unique_ptr<Fixture> fixture;
    if (!fixture) {
        fixture = std::make_unique<Fixture>();
        sharedFixtureReleases().push_back([] { fixture.reset(); });
    }
    return *fixture;
}

// Destroys the shared fixtures, the last made first.
inline void releaseSharedFixtures() {
    auto& releases = sharedFixtureReleases();
    while (!releases.empty()) {
        auto release = std::move(releases.back());
        releases.pop_back();
        release();
    }
}

} // namespace drevan::benchmarks
