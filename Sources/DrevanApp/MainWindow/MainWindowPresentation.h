#pragma once

#include "DrevanApp/Model/AppModelTypes.h"
#include "DrevanApp/Platform/MainDestination.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace drevan {

// What the main window's sidebar says; pure, so the rules are tested without widgets.
namespace MainWindowPresentation {

// "Focus", "Sessions", "Insights", "Settings": the raw value with its first letter capitalised.
QString pageTitle(MainDestination destination);
// The symbol drawn before a page's title.
std::string_view pageSymbol(MainDestination destination);
// The running card's status line: "MM:SS · Phase", minutes not carried into hours, a negative remainder
// read as 0, no phase read as focus.
QString runningCardLine(std::int64_t remainingSeconds, std::optional<PresentedTimerPhase> phase);
// The card shows during a run on every page but Focus, whose own timer already shows it.
bool showsRunningCard(bool running, MainDestination destination);

} // namespace MainWindowPresentation

} // namespace drevan
