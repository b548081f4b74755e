#pragma once

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/FieldError.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QAbstractButton>
#include <QString>

#include <optional>

class QLabel;

namespace drevan {

class ThemedLabel;

// The refusal lines of the editors: the red of every error line.
inline constexpr AdaptiveColor kEditorErrorRed = kErrorRed;

// A caption-size line in `color`, word-wrapped, hidden while it has no text.
ThemedLabel* captionLine(AdaptiveColor color, int pixelSize = TypeScale::caption);
// Shows `text` in the line, or hides it.
void showLine(QLabel* line, const std::optional<QString>& text);

// The black checkmark drawn on the chosen swatch and beside a chosen menu item.
void paintCheckmark(class QPainter& painter, const QRectF& box, const QColor& color, double lineWidth);

// A filled circle in a project colour; the chosen one carries a black checkmark. Screen readers hear a radio
// button, checked while it is the chosen colour. Room for the focus ring is kept around the circle.
class ColorSwatch final : public QAbstractButton, public FocusRingShape, public ExclusiveChoice {
    Q_OBJECT
public:
    static constexpr int kDiameter = 25;

    ColorSwatch(ProjectColor color, QWidget* parent = nullptr);
    ProjectColor color() const noexcept { return color_; }
    // Room kept around the disc for the ring, which goes around the disc.
    QSize sizeHint() const override {
        return QSize(kDiameter + 2 * kFocusRingOutset, kDiameter + 2 * kFocusRingOutset);
    }
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;
    bool isChosen() const override { return isChecked(); }
    void choose() override { click(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectColor color_;
};

// A flat button whose whole rectangle is the tap target of what it holds (a project's row face).
class FlatRowButton final : public QAbstractButton, public FocusRingShape {
    Q_OBJECT
public:
    explicit FlatRowButton(QWidget* content, int verticalPadding, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Inside its own rectangle: a row spans the list it scrolls in, whose edges would cut a ring outside it.
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(class QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QWidget* content_;
    int verticalPadding_;
};

// Gives the editors' custom controls what assistive technology asks of them: the picker's value. Installed
// once, before the first of them is made.
void installEditorAccessibility();

} // namespace drevan
