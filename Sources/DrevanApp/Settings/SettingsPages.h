#pragma once

#include "DrevanApp/Settings/SettingsPresentation.h"

class QWidget;

namespace drevan {

class AppModel;
class TimeSource;

// What the settings pages are built over: the shared model and the clock the main window's pages use. Both
// must outlive the pages.
struct SettingsContext final {
    AppModel& model;
    TimeSource& time;
};

// A new page for `tab`, with all its view state fresh (drafts, error lines, open sheets).
QWidget* makeSettingsPage(SettingsTab tab, const SettingsContext& context);

} // namespace drevan
