#pragma once

namespace drevan {

// The tray's panel as screen readers meet it: a window of the app, named by its title, with its controls
// under it, and found among the app's windows while it shows. Qt leaves a popup out of the app's windows, and
// a screen reader then had no window for the panel's controls. Installed once, before the first accessibility
// query, since Qt keeps the app's accessible once made.
void installPanelAccessibility();

} // namespace drevan
