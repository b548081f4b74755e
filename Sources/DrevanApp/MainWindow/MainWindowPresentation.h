#pragma once

#include "DrevanApp/Model/AppModelTypes.h"
#include "DrevanApp/Platform/MainDestination.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace drevan {

// The parts of the main window the keyboard moves between with F6, in reading order: the sidebar, the page
// (or the load-error panel in its place) and the discovery banner laid over the window's corner.
enum class WindowRegion { sidebar, page, banner };

// What the main window's sidebar says and where F6 takes the keyboard; pure, so the rules are tested without
// widgets.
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
// What a screen reader hears after the card's "Open Focus": what the card shows above it, the status line
// and then the goal where there is one ("24:59 · Focus, Draft chapter").
QString runningCardDescription(const QString& line, const std::optional<QString>& goal);

// What a screen reader is told of a store that cannot be read, as the window shows it and after each "Try
// again" that failed: the panel's title, then the store's message ("Couldn’t load your data. file is not a
// database"); the title alone where the message is empty.
QString storageFailureNotice(const QString& message);

// The region F6 goes to from `from`, or Shift+F6 where `backwards` is set: the next of `open` (the regions
// that show and have a control to land on) in reading order, round from the last to the first. From none
// (the keyboard in no region) F6 goes to the first open region and Shift+F6 to the last. None where no
// region is open; the one region open where it is the only one.
std::optional<WindowRegion> nextRegion(std::optional<WindowRegion> from, bool backwards,
                                       const std::vector<WindowRegion>& open);

} // namespace MainWindowPresentation

} // namespace drevan
