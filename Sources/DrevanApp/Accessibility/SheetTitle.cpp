#include "DrevanApp/Accessibility/SheetTitle.h"

#include "DrevanApp/Accessibility/WindowTitle.h"

#include <QWidget>

namespace drevan {

void titleSheet(QWidget& sheet, const QString& title) {
    // A window is read by its title where it has no accessible name of its own.
    sheet.setAccessibleName(title);
    sheet.setWindowTitle(sheetWindowTitle(title));
}

} // namespace drevan
