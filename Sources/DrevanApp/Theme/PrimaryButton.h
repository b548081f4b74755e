#pragma once

#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QAbstractButton>
#include <QVariantAnimation>

#include <string>
#include <string_view>

namespace drevan {

// The main action of a view: a gradient fill that lifts and lets a sheen sweep across when the pointer
// enters, flips its gradient while pressed and fades to 0.45 when disabled. It spans the width it is given.
class PrimaryButton final : public QAbstractButton, public FocusRingShape {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool isHovered() const noexcept { return hovered_; }
    // Enters or leaves the hovered state; `animated` false jumps to the end state (previews, tests).
    void setHovered(bool hovered, bool animated = true);
    PrimaryButtonLook look() const;
    double currentLift() const noexcept { return lift_; }
    // A symbol drawn before the label (empty: the label alone).
    void setSymbol(std::string_view name);

    // Room kept above and below the fill for the focus ring, which follows the fill as it lifts, the lift
    // above it and the shadow below it (within the ring's room). None at the sides: the fill spans the
    // button's width, as a secondary button's face does, so that the two stand as wide in one column (with
    // room at the sides the main action looked narrower by it); the ring there lies in the room a column
    // keeps at its sides.
    static constexpr int kTopMargin = kFocusRingOutset + 2;
    static constexpr int kBottomMargin = kFocusRingOutset;
    static constexpr int kSideMargin = 0;

    // Filled in the action colour, it takes the ring around its fill.
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retarget(bool animated);

    bool hovered_ = false;
    double lift_ = 0;
    double sheenShare_ = PrimaryButtonMetrics::sheenRestShare;
    double sheenTarget_ = PrimaryButtonMetrics::sheenRestShare;
    QVariantAnimation liftAnimation_;
    QVariantAnimation sheenAnimation_;
    std::string symbol_;
};

} // namespace drevan
