#pragma once

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Theme/FocusRing.h"

#include <QAbstractButton>

namespace drevan {

// One segment of a two-segment switch (All / Discovered, Active / Archived): the chosen one filled in the
// action colour, as a switch that is on (the selection colour is within a shade of the other segment), its
// title in the action ink and demi-bold; the other on the surface with its title in the secondary ink; the
// switch's edge, rounded at its two ends, in the control edge. Checkable; which segments exclude each other
// (auto-exclusive siblings, a button group) is the caller's choice. Screen readers hear each as a radio
// button however they are grouped, checked while it is the chosen half. The segment is drawn, takes a click
// and tells assistive technologies its extent over its whole rectangle (a QRadioButton would tell them only
// its indicator and label, at its leading end). Each keeps room around its end of the track for the focus
// ring.
class SegmentButton final : public QAbstractButton, public FocusRingShape, public ExclusiveChoice {
    Q_OBJECT
public:
    enum class End { leading, trailing };

    SegmentButton(const QString& title, End end, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Around this segment's part of the track, outside it with a gap of the page (inside, on the chosen
    // segment's action fill, it would read as that fill's edge), and closed just inside this segment where
    // the two segments meet.
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

    bool isChosen() const override { return isChecked(); }
    void choose() override { click(); }

    // The track's height; the segment keeps room for the focus ring around it.
    static constexpr int kHeight = 24;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where this segment's part of the switch is drawn.
    QRect track() const;

    End end_;
};

} // namespace drevan
