/*
 * Turns main-window state into text and choices: the sidebar's titles and symbols, the running
 * card's line, the notice for a store that failed to load, and the region F6 moves to. Each
 * function is pure and keeps no state, so callers pass in the model's values and get a string or
 * region back.
 */
#include "DrevanApp/MainWindow/MainWindowPresentation.h"

#include <algorithm>
#include <array>

namespace drevan::MainWindowPresentation {

QString storageFailureNotice(const QString& message) {
    const QString title = QStringLiteral("Couldn\u2019t load your data.");
    const QString reason = message.trimmed();
    // A blank or whitespace-only message gives the title alone, with no trailing space.
    return reason.isEmpty() ? title : title + QLatin1Char(' ') + reason;
}

QString pageTitle(MainDestination destination) {
    QString title = rawValue(destination);
    // Only the first character is upper-cased; an empty raw value comes back empty.
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    return title;
}

std::string_view pageSymbol(MainDestination destination) {
    switch (destination) {
    case MainDestination::focus:
        return "scope";
    case MainDestination::sessions:
        return "calendar";
    case MainDestination::insights:
        return "chart.bar";
    case MainDestination::settings:
        return "gearshape";
    }
    return {};
}

QString runningCardLine(std::int64_t remainingSeconds, std::optional<PresentedTimerPhase> phase) {
    const std::int64_t seconds = remainingSeconds < 0 ? 0 : remainingSeconds;
    QString title = QStringLiteral("Focus");
    if (phase == PresentedTimerPhase::shortBreak)
        title = QStringLiteral("Short break");
    else if (phase == PresentedTimerPhase::longBreak)
        title = QStringLiteral("Long break");
    // Minutes do not wrap at 60, and each field is zero-padded to two digits: 3725 seconds gives
    // 62:05, and 5 gives 00:05.
    return QStringLiteral("%1:%2 · %3")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(title);
}

bool showsRunningCard(bool running, MainDestination destination) {
    return running && destination != MainDestination::focus;
}

QString runningCardDescription(const QString& line, const std::optional<QString>& goal) {
    return goal ? line + QStringLiteral(", ") + *goal : line;
}

std::optional<WindowRegion> nextRegion(std::optional<WindowRegion> from, bool backwards,
                                       const std::vector<WindowRegion>& open) {
    constexpr std::array order{WindowRegion::sidebar, WindowRegion::page, WindowRegion::banner};
    constexpr int count = static_cast<int>(order.size());
    // Stepping count-1 forward under the modulo is one step back without going negative: from page
    // (1) backwards, (1+2)%3 = 0, the sidebar.
    const int step = backwards ? count - 1 : 1;
    // From none, the search starts one step short of the first region it may land on.
    int at = from ? static_cast<int>(*from) : (backwards ? 0 : count - 1);
    // At most one full lap: from the banner forward with only page open, the loop tries the
    // sidebar, then page. When the current region is the only one open, the lap ends back on it.
    for (int tried = 0; tried < count; ++tried) {
        at = (at + step) % count;
        const WindowRegion region = order[static_cast<std::size_t>(at)];
        if (std::find(open.begin(), open.end(), region) != open.end())
            return region;
    }
    return std::nullopt;
}

} // namespace drevan::MainWindowPresentation
