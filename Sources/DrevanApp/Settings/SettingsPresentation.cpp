/*
 * Maps settings tabs, stored durations, unit widths, sound names and notification status texts to
 * what the settings screens show. A tab's title is its identity: `tab` inverts `tabTitle` by
 * trying every tab, so changing a title changes which strings find it. The width helpers let the
 * stepper rows of one card share one unit column, so their fields line up.
 */
#include "DrevanApp/Settings/SettingsPresentation.h"

#include "DrevanApp/Platform/PlatformTexts.h"

#include <algorithm>

namespace drevan::SettingsPresentation {

QString tabTitle(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::timer:
        return QStringLiteral("Timer");
    case SettingsTab::alerts:
        return QStringLiteral("Alerts");
    case SettingsTab::general:
        return QStringLiteral("General");
    case SettingsTab::data:
        return QStringLiteral("Data & MCP");
    }
    return {};
}

// Exact, case-sensitive comparison: "timer" gives nullopt.
std::optional<SettingsTab> tab(const QString& title) {
    for (SettingsTab candidate : kAllSettingsTabs)
        if (tabTitle(candidate) == title)
            return candidate;
    return std::nullopt;
}

QString tabAccessibleName(SettingsTab tab) {
    return tabTitle(tab) + QStringLiteral(" settings");
}

std::int64_t shownMinutes(std::int64_t seconds) {
    // Floor, not truncation: a (never stored) negative length must not round up towards zero.
    const std::int64_t minutes = seconds / 60;
    // -90 s: -90 / 60 is -1 with remainder -30, so -2 is shown; 90 s gives 1 directly.
    return (seconds % 60 != 0 && seconds < 0) ? minutes - 1 : minutes;
}

int suffixFrameWidth(const QString& suffix) {
    return suffix == QStringLiteral("min") ? 35 : 100;
}

int suffixColumnWidth(const QStringList& suffixes, const std::vector<int>& textWidths) {
    int widest = 0;
    for (qsizetype i = 0; i < suffixes.size(); ++i) {
        // A missing text width counts as 0, leaving the frame's least width: suffixes "min" and
        // "sessions" with widths {20} give max(35, 20, 100) = 100.
        const int text = std::size_t(i) < textWidths.size() ? textWidths[std::size_t(i)] : 0;
        widest = std::max({widest, suffixFrameWidth(suffixes[i]), text});
    }
    return widest;
}

const QStringList& soundNames() {
    static const QStringList names{QStringLiteral("Glass"), QStringLiteral("Ping"), QStringLiteral("Pop"),
                                   QStringLiteral("Purr")};
    return names;
}

QString selectedSound(const std::optional<std::string>& storedName) {
    // The stored name is passed through as is, even one that is not in `soundNames`.
    return storedName ? QString::fromStdString(*storedName) : QStringLiteral("Glass");
}

NotificationCard notificationCard(const QString& status, bool settingsInstalled) {
    // The default card: exclamation symbol, focus tint, no action, empty title. Any status not
    // matched below keeps it, as does the notifications-off text when `settingsInstalled` is
    // false.
    NotificationCard card{"exclamationmark.circle.fill", IceSilver::focusStart, NotificationAction::none, {}};
    if (status == QStringLiteral("Notifications allowed")) {
        card.symbol = "checkmark.circle.fill";
        card.tint = IceSilver::shortBreakStart;
    } else if (status == QStringLiteral("Not requested")) {
        card.action = NotificationAction::allowNotifications;
        card.actionTitle = QStringLiteral("Allow notifications");
    } else if (status == PlatformText::notificationsOff && settingsInstalled) {
        card.action = NotificationAction::openSystemSettings;
        card.actionTitle = QStringLiteral("Open System Settings");
    }
    return card;
}

} // namespace drevan::SettingsPresentation
