#pragma once

#include <QMargins>
#include <QScrollArea>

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

// A content scroller that asks for its content's whole size, where a plain scroll area asks for no more
// than a few dozen lines: the window around it is as tall as everything in it where the screen has room,
// and only a window capped by the screen leaves it less, so that it scrolls. Its content keeps at least its
// own height and is scrolled, never squeezed; a change of the content's size reaches the layout around it.
class WholeContentScroller final : public QScrollArea {
    Q_OBJECT
public:
    WholeContentScroller(QWidget* content, QWidget* parent);

    QSize sizeHint() const override;

protected:
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace drevan
