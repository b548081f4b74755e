#pragma once

#include "DrevanApp/TimerPanel/ChooserGeometry.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QWindow;

namespace drevan {

// An application-wide event filter that serves one anchor widget and is removed with it (the anchor is its
// parent). It looks only at events addressed to a QWindow: Qt delivers every key and mouse press to the
// window first and then dispatches it to a widget, so each press is seen once, and consuming it there keeps
// it from the widget. A hidden anchor acts on nothing.
class AnchoredEventMonitor : public QObject {
    Q_OBJECT
public:
    explicit AnchoredEventMonitor(QWidget* anchor);
    ~AnchoredEventMonitor() override;

    QWidget* anchor() const { return anchor_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) final;
    // Answers whether the event is consumed.
    virtual bool handle(QWindow* window, QEvent* event) = 0;

    bool inAnchorWindow(const QWindow* window) const;
    // The anchor's rectangle in its window's coordinates.
    QRect anchorRectInWindow() const;
    // The line edit that has keyboard focus in the anchor's window, if any.
    QLineEdit* editedField() const;
    // A field is being edited and overlaps the anchor.
    bool editedFieldOverlaps() const;
    // Takes keyboard focus from whatever widget of the anchor's window holds it, so an edited field ends
    // its editing and commits.
    void endEditing() const;

private:
    QPointer<QWidget> anchor_;
};

// Escape without Shift, Control, Alt or Meta in the anchor's window: consumed when `cancelDraft` answers
// true.
class PopoverEscapeKey final : public AnchoredEventMonitor {
    Q_OBJECT
public:
    PopoverEscapeKey(QWidget* anchor, std::function<bool()> cancelDraft);
    void setAction(std::function<bool()> cancelDraft) { cancelDraft_ = std::move(cancelDraft); }

protected:
    bool handle(QWindow* window, QEvent* event) override;

private:
    std::function<bool()> cancelDraft_;
};

// Down (+1) and Up (−1) while a field over the anchor is edited: passed to `onMove` and consumed, so the
// caret does not move.
class PopoverSearchKeys final : public AnchoredEventMonitor {
    Q_OBJECT
public:
    PopoverSearchKeys(QWidget* anchor, std::function<void(int)> onMove);

protected:
    bool handle(QWindow* window, QEvent* event) override;

private:
    std::function<void(int)> onMove_;
};

// Up raises and Down lowers an estimate text by one, through the estimate rule, while a field over the
// anchor is edited; consumed whether or not a step was possible.
class EstimateArrowKeys final : public AnchoredEventMonitor {
    Q_OBJECT
public:
    EstimateArrowKeys(QWidget* anchor, std::function<QString()> text,
                      std::function<void(const QString&)> setText);

protected:
    bool handle(QWindow* window, QEvent* event) override;

private:
    std::function<QString()> text_;
    std::function<void(const QString&)> setText_;
};

// A left or right press outside the area (or in any other window) runs `commit`; when it answers true,
// editing ends. `area` gives the inside in window coordinates, or none while the monitor is off. The press is
// never consumed.
class CommitGoalOnOutsideClick final : public AnchoredEventMonitor {
    Q_OBJECT
public:
    CommitGoalOnOutsideClick(QWidget* anchor, std::function<std::optional<OutsideClickArea>()> area,
                             std::function<bool()> commit);

protected:
    bool handle(QWindow* window, QEvent* event) override;

private:
    std::function<std::optional<OutsideClickArea>()> area_;
    std::function<bool()> commit_;
};

// A left press in the anchor's window outside the anchor ends the editing of a field that overlaps the
// anchor, so the field commits; the press still reaches its target.
class EndEditingOnOutsideClick final : public AnchoredEventMonitor {
    Q_OBJECT
public:
    explicit EndEditingOnOutsideClick(QWidget* anchor);

protected:
    bool handle(QWindow* window, QEvent* event) override;
};

} // namespace drevan
