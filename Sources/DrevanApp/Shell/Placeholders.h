#pragma once

class QWidget;

namespace drevan {

class AppModel;

// The roots of the tray panel, the main window and the first-run window until their own views replace
// them: each follows the model's storage error (with "Try again" calling `retryStorage`), the main window
// names its page and the first-run window its step.
QWidget* makePanelPlaceholder(AppModel& model);
QWidget* makeMainWindowPlaceholder(AppModel& model);
QWidget* makeFirstRunPlaceholder(AppModel& model);

} // namespace drevan
