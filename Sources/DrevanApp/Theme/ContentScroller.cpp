#include "DrevanApp/Theme/ContentScroller.h"

#include <QScrollArea>
#include <QVBoxLayout>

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

} // namespace drevan
