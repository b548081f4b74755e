#include "DrevanApp/Theme/ContentScroller.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace drevan {

void makeContentScroller(QScrollArea* area) {
    area->setFocusPolicy(Qt::NoFocus);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->viewport()->setAutoFillBackground(false);
}

ScrolledColumn makeScrolledColumn(QWidget* view, QMargins margins, int spacing) {
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, margins.bottom());
    outer->setSpacing(spacing);
    auto* area = new QScrollArea(view);
    makeContentScroller(area);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
    body->setSpacing(spacing);
    area->setWidget(content);
    // After setWidget, which fills the content's background: the view's own shows through it, as it does
    // under the buttons below.
    content->setAutoFillBackground(false);
    outer->addWidget(area, 1);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(margins.left(), 0, margins.right(), 0);
    buttons->setSpacing(spacing);
    outer->addLayout(buttons);
    return {body, buttons};
}

namespace {

// The scroller's column: a change in it invalidates the scroller's place in the layout around, in the same
// call, where a column with nothing around it would only be laid out again itself, a turn later.
class ScrolledColumnLayout final : public QVBoxLayout {
public:
    ScrolledColumnLayout(QWidget* content, QWidget* scroller) : QVBoxLayout(content), scroller_(scroller) {}

    void invalidate() override {
        QVBoxLayout::invalidate();
        scroller_->updateGeometry();
    }

private:
    QWidget* scroller_;
};

} // namespace

WholeContentScroller::WholeContentScroller(QWidget* parent) : QScrollArea(parent) {
    makeContentScroller(this);
    auto* content = new QWidget;
    // A content that may shrink would be squeezed into a low viewport before any scroll bar showed.
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    column_ = new ScrolledColumnLayout(content, this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    setWidget(content);
    // Shows what lies behind the scroller, as the rest of the window does: setWidget fills the content.
    content->setAutoFillBackground(false);
}

QSize WholeContentScroller::sizeHint() const {
    QWidget* content = widget();
    // What the column asks for, within the bounds set on the content itself (a fixed width).
    QSize whole = content->sizeHint()
                      .expandedTo(content->minimumSizeHint())
                      .boundedTo(content->maximumSize())
                      .expandedTo(content->minimumSize());
    if (content->hasHeightForWidth())
        whole.setHeight(std::max(whole.height(), content->heightForWidth(whole.width())));
    const QMargins around = contentsMargins() + viewportMargins();
    return whole.grownBy(around);
}

QSize WholeContentScroller::minimumSizeHint() const {
    const QSize least = QScrollArea::minimumSizeHint();
    return mayScroll_ ? least : QSize(least.width(), sizeHint().height());
}

void WholeContentScroller::setMayScroll(bool mayScroll) {
    if (mayScroll_ == mayScroll)
        return;
    mayScroll_ = mayScroll;
    updateGeometry();
}

} // namespace drevan
