#include "DrevanApp/Theme/ContentScroller.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace drevan {

void makeContentScroller(QAbstractScrollArea* area) {
    area->setFocusPolicy(Qt::NoFocus);
}

ScrolledColumn makeScrolledColumn(QWidget* view, QMargins margins, int spacing) {
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, margins.bottom());
    outer->setSpacing(spacing);
    auto* area = new QScrollArea(view);
    area->setFrameShape(QFrame::NoFrame);
    makeContentScroller(area);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
    body->setSpacing(spacing);
    area->setWidget(content);
    outer->addWidget(area, 1);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(margins.left(), 0, margins.right(), 0);
    buttons->setSpacing(spacing);
    outer->addLayout(buttons);
    return {body, buttons};
}

WholeContentScroller::WholeContentScroller(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    makeContentScroller(this);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // A content that may shrink would be squeezed into a low viewport before any scroll bar showed.
    QSizePolicy policy = content->sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Minimum);
    content->setSizePolicy(policy);
    setWidget(content);
    // Shows what lies behind the scroller, as the rest of the window does: setWidget fills the content.
    content->setAutoFillBackground(false);
}

QSize WholeContentScroller::sizeHint() const {
    QWidget* content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    QSize whole = content->sizeHint().expandedTo(content->minimumSizeHint());
    if (content->hasHeightForWidth())
        whole.setHeight(std::max(whole.height(), content->heightForWidth(whole.width())));
    const QMargins around = contentsMargins() + viewportMargins();
    return whole.grownBy(around);
}

bool WholeContentScroller::viewportEvent(QEvent* event) {
    // The content's own layout changed its size hint: the viewport, which has no layout, is told, and the
    // layout around the scroller would never hear of it.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::viewportEvent(event);
}

bool WholeContentScroller::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace drevan
