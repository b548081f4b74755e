/*
 * Builds a sheet's window title with the app's name after it, or the name alone.
 */
#include "DrevanApp/Accessibility/WindowTitle.h"

namespace drevan {

QString sheetWindowTitle(const QString& title) {
    if (title.isEmpty() || title == kAppName)
        return kAppName;
    return title + QStringLiteral(" \u2014 ") + kAppName;
}

} // namespace drevan
