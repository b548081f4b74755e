#pragma once

#include <QMargins>

class QAbstractScrollArea;
class QBoxLayout;
class QWidget;

namespace drevan {

// A scroll area that holds a page's or a sheet's content is no stop of its own: Tab would land on a
// nameless container that shows no ring, and a screen reader would hear nothing. Its controls are the
// stops; the area still scrolls the one Tab lands on into sight, and scrolls by the keys a control leaves
// alone (Page Up, Page Down, the arrows).
void makeContentScroller(QAbstractScrollArea* area);

// A view of a body that scrolls above buttons that stay (a first-run step): where the view is too low for
// the body, only the body scrolls, and the buttons keep their place at the foot. Without scrolling it lays
// out as one column with `margins` around it and `spacing` between its items, the body's and the buttons'.
struct ScrolledColumn final {
    QBoxLayout* body;    // the body's column, in the scroll area
    QBoxLayout* buttons; // the column at the foot
};
ScrolledColumn makeScrolledColumn(QWidget* view, QMargins margins, int spacing);

} // namespace drevan
