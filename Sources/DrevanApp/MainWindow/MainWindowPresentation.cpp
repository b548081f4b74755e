#include "DrevanApp/MainWindow/MainWindowPresentation.h"

namespace drevan::MainWindowPresentation {

QString pageTitle(MainDestination destination) {
    QString title = rawValue(destination);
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
    return QStringLiteral("%1:%2 · %3")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(title);
}

bool showsRunningCard(bool running, MainDestination destination) {
    return running && destination != MainDestination::focus;
}

} // namespace drevan::MainWindowPresentation
