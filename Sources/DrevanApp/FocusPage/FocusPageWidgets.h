#pragma once

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/IceSilver.h"

#include <QAbstractButton>
#include <QHash>
#include <QPoint>
#include <QToolButton>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace drevan {

// A title wrapped onto at most two lines, the second cut with an ellipsis when the text goes on; optionally
// struck through. Its height follows its width.
class TwoLineText final : public QWidget {
    Q_OBJECT
public:
    TwoLineText(int pixelSize, QFont::Weight weight, AdaptiveColor color, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(AdaptiveColor color);
    void setStruckThrough(bool struck);
    bool struckThrough() const { return struck_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList lines(int width) const;

    QString text_;
    AdaptiveColor color_;
    bool struck_ = false;
    // The lines of the last width painted or asked for.
    mutable int linesWidth_ = -1;
    mutable QStringList lines_;
    // Layouts ask for the height at the same few widths again and again, in turn: a page of a few hundred
    // goals laid its titles out thousands of times over as it first showed. The lines at each width asked.
    static constexpr qsizetype kKnownWidths = 8;
    mutable QHash<int, int> lineCounts_;
};

// A text button without a frame ("Start" in a goal row): the text in a palette colour, dimmed while pressed
// or disabled.
class PlainTextButton final : public QAbstractButton {
    Q_OBJECT
public:
    PlainTextButton(const QString& text, int pixelSize, AdaptiveColor color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AdaptiveColor color_;
};

// The drag handle of a goal row: three lines in an 18 × 32 area. A press followed by at least 3 px of
// movement starts a drag (Qt's own drag distance of 10 px is too far for so small a target); every further
// move reports the pointer and the release ends it. Positions are global; the goals column maps them.
class DragHandle final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThreshold = 3;

    explicit DragHandle(QWidget* parent = nullptr);
    bool dragging() const { return dragging_; }
    QSize sizeHint() const override { return {18, 32}; }

signals:
    void dragMoved(QPoint globalPosition);
    void dragEnded(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QPoint> pressedAt_;
    bool dragging_ = false;
};

// The "ellipsis" menu button of the goals header and the earlier goals' rows: three dots that open a menu.
class EllipsisMenuButton final : public QToolButton {
    Q_OBJECT
public:
    explicit EllipsisMenuButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The rounded box around a control of the add row: the surface colour with a 1 px outline, corner radius 7.
class FieldBox final : public QWidget, public FocusRingShape {
    Q_OBJECT
public:
    FieldBox(int horizontalPadding, QWidget* parent = nullptr);
    QHBoxLayout* contentLayout() const { return layout_; }
    // The box is the frame of the text field inside it, so the ring goes around the box while typing goes
    // to its field.
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* layout_;
};

// The add row's "plus" button in the primary action's colours; faded while disabled.
class AddGoalButton final : public QAbstractButton, public FocusRingShape {
    Q_OBJECT
public:
    explicit AddGoalButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {38, 38}; }
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A disclosure group's header: a chevron and the title in the secondary ink; a click toggles it. Checked
// while the group is expanded; screen readers hear an expandable button, expanded or collapsed.
class DisclosureButton final : public QAbstractButton, public Disclosure {
    Q_OBJECT
public:
    explicit DisclosureButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    bool isExpanded() const override { return isChecked(); }
    void toggleExpanded() override { click(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace drevan
