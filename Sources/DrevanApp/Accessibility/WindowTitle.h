#pragma once

#include <QString>

namespace drevan {

// The app's name as its windows carry it.
inline const QString kAppName = QStringLiteral("tarnwick");

// The title of the window of a sheet or dialog whose own title is `title` ("Session details"): that title,
// then the app's name, "Session details — tarnwick", as the window manager's title bar, the window list and
// the task switcher show it, so that each sheet says both what it is and whose it is. A dialog titled with
// the app's name alone (the error alert), or with no title, is "tarnwick".
QString sheetWindowTitle(const QString& title);

} // namespace drevan
