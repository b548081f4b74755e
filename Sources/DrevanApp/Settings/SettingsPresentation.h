#pragma once

#include "DrevanApp/Theme/IceSilver.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drevan {

// The tabs of the Settings destination, in strip order. A tab's title is also its identity.
enum class SettingsTab { timer, alerts, general, data };

inline constexpr std::array<SettingsTab, 4> kAllSettingsTabs{SettingsTab::timer, SettingsTab::alerts,
                                                             SettingsTab::general, SettingsTab::data};

namespace SettingsPresentation {

// "Timer", "Alerts", "General", "Data & MCP".
QString tabTitle(SettingsTab tab);
// The tab whose title is exactly `title`, else nullopt.
std::optional<SettingsTab> tab(const QString& title);
// What a screen reader announces for a tab button: "Timer settings", ...
QString tabAccessibleName(SettingsTab tab);

// A stored duration shown in whole minutes, rounded down (90 s shows as 1, 59 s as 0).
std::int64_t shownMinutes(std::int64_t seconds);

// The least width of the frame a number row's unit stands in: 35 for "min", 100 for any other unit.
int suffixFrameWidth(const QString& suffix);
// The frame every unit of one card stands in, so that the card's fields stand in one column: the widest of
// their frames, each at least its least and as wide as its text (`textWidths`, in the same order).
int suffixColumnWidth(const QStringList& suffixes, const std::vector<int>& textWidths);

// The sounds the Alerts page offers, in picker order.
const QStringList& soundNames();
// The picker's selection: the stored name, or "Glass" when none is stored.
QString selectedSound(const std::optional<std::string>& storedName);

// What the notification card shows for one status text of the model, compared character for character. The
// link to the desktop's settings is offered only where `settingsInstalled` says the desktop has some.
enum class NotificationAction { none, allowNotifications, openSystemSettings };

struct NotificationCard final {
    std::string_view symbol;
    AdaptiveColor tint{};
    NotificationAction action = NotificationAction::none;
    // The action's button title; empty without an action.
    QString actionTitle;

    friend bool operator==(const NotificationCard&, const NotificationCard&) = default;
};

NotificationCard notificationCard(const QString& status, bool settingsInstalled);

} // namespace SettingsPresentation

} // namespace drevan
