#include "DrevanApp/Theme/ContentScroller.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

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
    return {body, buttons, area};
}

namespace {

// Sizes a scrolled column's shrinking part each time the room or the body changes.
class PartFitter final : public QObject {
public:
    PartFitter(QScrollArea* area, ShrinkingPart sizes, std::function<void(int)> resize)
        : QObject(area), area_(area), sizes_(sizes), resize_(std::move(resize)) {
        area->installEventFilter(this);
        area->widget()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched == area_ && event->type() == QEvent::Resize) ||
            (watched == area_->widget() && event->type() == QEvent::LayoutRequest))
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        // Measured as if no scroll bar showed: the bar a body too high for the view shows would narrow it and
        // wrap its text onto more lines, and the part would be fitted to a body it does not have once fitted.
        const QSize room = area_->maximumViewportSize();
        const QWidget* body = area_->widget();
        const int asked =
            body->hasHeightForWidth() ? body->heightForWidth(room.width()) : body->sizeHint().height();
        const int size = fittedPartSize(room.height(), asked, current_, sizes_);
        if (size == current_)
            return;
        current_ = size;
        resize_(size);
    }

    QScrollArea* area_;
    ShrinkingPart sizes_;
    std::function<void(int)> resize_;
    int current_ = sizes_.full;
};

} // namespace

void shrinkFirst(const ScrolledColumn& column, ShrinkingPart sizes, std::function<void(int)> resize) {
    new PartFitter(column.area, sizes, std::move(resize));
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
