#pragma once

class QString;
class QWidget;

namespace drevan {

// Titles `sheet`, a sheet or dialog of the app whose own title is `title`: its window by sheetWindowTitle
// ("Session details — tarnwick"), and for screen readers by `title` alone, which they say as it opens
// ("Session details dialog"), as the app's name is no part of what the sheet shows. Every sheet and dialog
// of the app is titled here.
void titleSheet(QWidget& sheet, const QString& title);

} // namespace drevan
