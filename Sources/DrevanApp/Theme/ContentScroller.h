#pragma once

#include <QAbstractScrollArea>

namespace drevan {

// A scroll area that holds a page's or a sheet's content is no stop of its own: Tab would land on a
// nameless container that shows no ring, and a screen reader would hear nothing. Its controls are the
// stops; the area still scrolls the one Tab lands on into sight, and scrolls by the keys a control leaves
// alone (Page Up, Page Down, the arrows).
inline void makeContentScroller(QAbstractScrollArea* area) {
    area->setFocusPolicy(Qt::NoFocus);
}

} // namespace drevan
