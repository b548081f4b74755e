#pragma once

#include <QString>

#include <array>
#include <optional>

namespace drevan {

// The pages of the main window, in sidebar order.
enum class MainDestination { focus, sessions, insights, settings };

inline constexpr std::array<MainDestination, 4> kAllMainDestinations{
    MainDestination::focus, MainDestination::sessions, MainDestination::insights, MainDestination::settings};

// "focus", "sessions", "insights", "settings". Never throws.
inline QString rawValue(MainDestination destination) {
    switch (destination) {
    case MainDestination::focus:
        return QStringLiteral("focus");
    case MainDestination::sessions:
        return QStringLiteral("sessions");
    case MainDestination::insights:
        return QStringLiteral("insights");
    case MainDestination::settings:
        return QStringLiteral("settings");
    }
    return {};
}

// The page whose raw value is exactly `text`, else nullopt. Never throws.
inline std::optional<MainDestination> mainDestination(const QString& text) {
    for (MainDestination destination : kAllMainDestinations)
        if (rawValue(destination) == text)
            return destination;
    return std::nullopt;
}

} // namespace drevan
