#pragma once

#include "DrevanCore/Model/RawValue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drevan {

// The application's appearance: follow the system, or force light or dark.
enum class AppearancePreference { system, light, dark };
template <> struct RawValues<AppearancePreference> {
    static constexpr std::array<std::string_view, 3> values{"system", "light", "dark"};
};
// Every appearance in declaration order: system, light, dark.
inline constexpr std::array<AppearancePreference, 3> kAllAppearancePreferences =
    allCasesOf<AppearancePreference>();

// The user's configuration of the timer. A default-constructed value holds the defaults.
struct TimerSettings final {
    std::int64_t focusDurationSeconds = 1500;
    std::int64_t shortBreakDurationSeconds = 300;
    std::int64_t longBreakDurationSeconds = 900;
    std::int64_t longBreakCadence = 4;
    bool stopAfterBreak = false;
    bool menuBarCountdown = true;
    bool launchAtLogin = false;
    AppearancePreference appearance = AppearancePreference::dark;
    bool soundEnabled = true;
    std::optional<std::string> soundName{}; // absent: the application plays its default sound "Glass"
    double volume = 0.8;

    // The settings a new database starts with, the same in both programs. Never throws.
    static TimerSettings defaults() { return TimerSettings{}; }

    // The settings unchanged when every value is allowed; nothing is clamped.
    // Throws DrevanError::invalidSettings with the first rule that fails: durations, cadence, volume.
    TimerSettings validated() const;

    friend bool operator==(const TimerSettings&, const TimerSettings&) = default;
};

} // namespace drevan
