/*
 * An application-wide event filter base and its subclasses, each tied to one anchor widget.
 * eventFilter passes on only key presses, mouse presses and double clicks addressed to a QWindow,
 * and only while the anchor exists and is visible. Each subclass's handle decides whether to
 * consume the event, and calls back into code given at construction. The helpers resolve the
 * anchor's window, its rectangle in that window and the focused line edit over it, and endEditing
 * clears focus so a field commits. Which keys count comes from the KeyRules functions.
 */
#include "DrevanApp/TimerPanel/EventMonitors.h"

#include "DrevanApp/Editors/GoalInput.h"
#include "DrevanApp/TimerPanel/KeyRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

namespace drevan {

AnchoredEventMonitor::AnchoredEventMonitor(QWidget* anchor) : QObject(anchor), anchor_(anchor) {
    // Installed on the application, so it sees events for every window; the anchor is its parent
    // and deletes it, and the destructor removes the filter.
    qApp->installEventFilter(this);
}

AnchoredEventMonitor::~AnchoredEventMonitor() {
    qApp->removeEventFilter(this);
}

bool AnchoredEventMonitor::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) {
        return false;
    }
    auto* window = qobject_cast<QWindow*>(watched);
    // anchor_ is a QPointer, so it reads null once the anchor is destroyed and the monitor does
    // nothing.
    if (!window || !anchor_ || !anchor_->isVisible()) {
        return false;
    }
    return handle(window, event);
}

bool AnchoredEventMonitor::inAnchorWindow(const QWindow* window) const {
    if (!anchor_ || !window) {
        return false;
    }
    // The press's window is compared with the native window behind the anchor's top-level widget.
    return anchor_->window()->windowHandle() == window;
}

QRect AnchoredEventMonitor::anchorRectInWindow() const {
    if (!anchor_) {
        return {};
    }
    // The anchor's origin mapped to its top-level widget, with the anchor's own size.
    return QRect(anchor_->mapTo(anchor_->window(), QPoint(0, 0)), anchor_->size());
}

QLineEdit* AnchoredEventMonitor::editedField() const {
    if (!anchor_) {
        return nullptr;
    }
    auto* field = qobject_cast<QLineEdit*>(anchor_->window()->focusWidget());
    // focusWidget can name a widget even in a window that is not active; hasFocus requires it to
    // hold the keyboard now.
    return field && field->hasFocus() ? field : nullptr;
}

bool AnchoredEventMonitor::editedFieldOverlaps() const {
    const QLineEdit* field = editedField();
    if (!field) {
        return false;
    }
    const QRect fieldRect(field->mapTo(field->window(), QPoint(0, 0)), field->size());
    // Only a focused field whose rectangle meets the anchor's rectangle counts.
    return fieldRect.intersects(anchorRectInWindow());
}

void AnchoredEventMonitor::endEditing() const {
    if (!anchor_) {
        return;
    }
    if (QWidget* focused = anchor_->window()->focusWidget()) {
        // Clearing focus ends the field's editing, which is how its text gets committed.
        focused->clearFocus();
    }
}

namespace {

// Qt reports the second press of a double click as a double-click event instead of a press.
bool isPress(const QEvent* event) {
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
}

KeyPress keyPress(const QKeyEvent& event, bool inWindow, bool overlaps) {
    return {event.key(), event.modifiers(), inWindow, overlaps};
}

} // namespace

PopoverEscapeKey::PopoverEscapeKey(QWidget* anchor, std::function<bool()> cancelDraft)
    : AnchoredEventMonitor(anchor), cancelDraft_(std::move(cancelDraft)) {}

bool PopoverEscapeKey::handle(QWindow* window, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Escape does not depend on a field over the anchor, so overlap is passed as false;
    // consumption is whatever cancelDraft_ answers.
    if (!escapeCounts(keyPress(key, inAnchorWindow(window), false)) || !cancelDraft_) {
        return false;
    }
    return cancelDraft_();
}

PopoverSearchKeys::PopoverSearchKeys(QWidget* anchor, std::function<void(int)> onMove)
    : AnchoredEventMonitor(anchor), onMove_(std::move(onMove)) {}

bool PopoverSearchKeys::handle(QWindow* window, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() != Qt::Key_Up && key.key() != Qt::Key_Down) {
        return false;
    }
    // No step means the keys are not for this monitor and reach the field, moving its caret.
    const auto step = searchArrowStep(keyPress(key, inAnchorWindow(window), editedFieldOverlaps()));
    if (!step) {
        return false;
    }
    if (onMove_) {
        onMove_(*step);
    }
    // Consumed even with no callback, so the caret never moves while the keys count.
    return true;
}

EstimateArrowKeys::EstimateArrowKeys(QWidget* anchor, std::function<QString()> text,
                                     std::function<void(const QString&)> setText)
    : AnchoredEventMonitor(anchor), text_(std::move(text)), setText_(std::move(setText)) {}

bool EstimateArrowKeys::handle(QWindow* window, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() != Qt::Key_Up && key.key() != Qt::Key_Down) {
        return false;
    }
    const auto step = estimateArrowStep(keyPress(key, inAnchorWindow(window), editedFieldOverlaps()));
    if (!step) {
        return false;
    }
    // steppedEstimate may give no text, as when the estimate cannot step further; the key is
    // consumed anyway.
    if (const auto stepped = GoalInput::steppedEstimate(text_(), *step)) {
        setText_(*stepped);
    }
    return true;
}

CommitGoalOnOutsideClick::CommitGoalOnOutsideClick(QWidget* anchor,
                                                   std::function<std::optional<OutsideClickArea>()> area,
                                                   std::function<bool()> commit)
    : AnchoredEventMonitor(anchor), area_(std::move(area)), commit_(std::move(commit)) {}

bool CommitGoalOnOutsideClick::handle(QWindow* window, QEvent* event) {
    if (!isPress(event)) {
        return false;
    }
    const auto& press = static_cast<const QMouseEvent&>(*event);
    // Middle and other buttons never commit.
    if (press.button() != Qt::LeftButton && press.button() != Qt::RightButton) {
        return false;
    }
    // No area means the monitor is off for now.
    const auto area = area_ ? area_() : std::nullopt;
    if (!area) {
        return false;
    }
    // pressIsInside answers false for another window, so a press there also commits.
    if (pressIsInside(*area, press.position(), inAnchorWindow(window))) {
        return false;
    }
    // Editing ends only when the commit was accepted, so a refused commit leaves the field
    // focused.
    if (commit_ && commit_()) {
        endEditing();
    }
    // The press always reaches its target.
    return false;
}

EndEditingOnOutsideClick::EndEditingOnOutsideClick(QWidget* anchor) : AnchoredEventMonitor(anchor) {}

bool EndEditingOnOutsideClick::handle(QWindow* window, QEvent* event) {
    if (!isPress(event)) {
        return false;
    }
    const auto& press = static_cast<const QMouseEvent&>(*event);
    // Only left presses in the anchor's own window can end editing.
    if (press.button() != Qt::LeftButton || !inAnchorWindow(window)) {
        return false;
    }
    // A press on the anchor itself, or with no focused field over it, leaves the focus alone.
    if (anchorRectInWindow().contains(press.position().toPoint()) || !editedFieldOverlaps()) {
        return false;
    }
    endEditing();
    return false;
}

} // namespace drevan
