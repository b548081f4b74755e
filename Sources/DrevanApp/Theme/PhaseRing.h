#pragma once

#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanCore/Model/Models.h"

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace drevan {

// The progress ring with the time in its centre, `size` by `size`. `progress` is the share of the ring to
// fill; an idle ring stands for a duration not yet started and is full. To assistive technologies it is one
// element named for its phase whose description is the time, read when asked, so that ticks tell them
// nothing. A ring given the keyboard focus shows the focus ring around its circle.
class PhaseRing final : public QWidget, public FocusRingShape {
    Q_OBJECT
public:
    PhaseRing(double size, QWidget* parent = nullptr);

    // Changes of progress animate over 0.2 s unless Reduce Motion is on or `animated` is false.
    void setState(double progress, std::optional<TimerPhase> phase, const QString& time, bool idle,
                  bool animated = true);

    // Draws the ring `size` by `size`, its time in proportion.
    void setSize(double size);
    double ringSize() const noexcept { return size_; }

    double fraction() const noexcept { return shownFraction_; }
    QString time() const { return time_; }
    bool isIdle() const noexcept { return idle_; }
    // The share of the ring filled once any animation ends, 0 to 1.
    double progress() const;
    // The pixel size the time is set in, after shrinking it to fit.
    double timeFontPixelSize() const;

    QSize sizeHint() const override;
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont timeFont() const;

    double size_;
    double progress_ = 1;
    std::optional<TimerPhase> phase_;
    QString time_;
    bool idle_ = true;
    double shownFraction_ = 1;
    QVariantAnimation animation_;
};

} // namespace drevan
