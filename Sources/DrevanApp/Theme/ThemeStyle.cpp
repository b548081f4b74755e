#include "DrevanApp/Theme/ThemeStyle.h"

#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/FocusInView.h"
#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionProgressBar>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>
#include <QStyleOptionTab>
#include <QStyleOptionToolButton>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace drevan {

namespace {

constexpr char kDrawnAsMenu[] = "drevanDrawnAsMenu";

bool isMenu(const QWidget* widget) {
    return qobject_cast<const QMenu*>(widget) || (widget && widget->property(kDrawnAsMenu).toBool());
}

ColorScheme schemeOf(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

// A text field's edge in the control edge; the app's ring goes around it while it has the focus.
void drawFieldFrame(const QStyleOption* option, QPainter* painter) {
    const ColorScheme scheme = schemeOf(option->palette);
    const QRectF frame = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = ControlLooks::fieldCornerRadius;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Theme::color(ControlLooks::edge, scheme), 1));
    painter->drawRoundedRect(frame, radius, radius);
    painter->restore();
}

// A checked menu item: the checkmark symbol in the item's text colour; an unchecked one shows nothing.
void drawMenuCheck(const QStyleOption* option, QPainter* painter) {
    if (!(option->state & QStyle::State_On))
        return;
    const bool highlighted = option->state & QStyle::State_Selected;
    const QColor ink = option->palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text);
    const int size = std::min(option->rect.width(), option->rect.height());
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap check = Symbols::pixmap("checkmark", ink, size, ratio);
    painter->drawPixmap(QPointF(option->rect.left() + (option->rect.width() - size) / 2.0,
                                option->rect.top() + (option->rect.height() - size) / 2.0),
                        check);
}

void drawCheckBox(const QStyleOptionButton* box, QPainter* painter) {
    const ColorScheme scheme = schemeOf(box->palette);
    const QRectF frame = QRectF(box->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!(box->state & QStyle::State_Enabled))
        painter->setOpacity(0.45);
    painter->setBrush(
        Theme::color(box->state & QStyle::State_Sunken ? IceSilver::selection : IceSilver::surface, scheme));
    painter->setPen(QPen(Theme::color(ControlLooks::edge, scheme), 1));
    painter->drawRoundedRect(frame, 2, 2);
    const QColor ink = Theme::color(IceSilver::ink, scheme);
    const qreal side = frame.height();
    // The mark keeps clear of the edge by its own pen's width.
    const qreal pen = std::clamp(side * 0.13, 1.5, 2.0);
    const qreal inset = 2 + pen;
    if (box->state & QStyle::State_NoChange) {
        painter->setPen(QPen(ink, pen, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(QPointF(frame.left() + inset, frame.center().y()),
                          QPointF(frame.right() - inset, frame.center().y()));
    } else if (box->state & QStyle::State_On) {
        painter->setPen(QPen(ink, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(inset - 0.5, side * 0.52);
        tick.lineTo(side * 0.42, side - inset);
        tick.lineTo(side - inset, inset);
        painter->drawPath(tick.translated(frame.topLeft()));
    }
    painter->restore();
}

// A slider's track, as thick as the update download's bar.
constexpr int kSliderTrackHeight = 6;

// A track that shows how much of something is done: its whole length in the resting fill of secondary
// controls inside the control edge, as an off switch is drawn, and the part done, `done` pixels from its
// start (its trailing end when `reversed`), in the action colour, as a switch that is on.
void drawTrack(QPainter* painter, const QRectF& track, qreal done, bool reversed, ColorScheme scheme) {
    const qreal radius = track.height() / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Theme::color(ControlLooks::edge, scheme), 1));
    painter->setBrush(Theme::color(IceSilver::elevated, scheme));
    painter->drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    if (done > 0) {
        // Never shorter than its own rounded ends, nor longer than the track, which wins when it is narrower
        // than tall.
        QRectF part(track.topLeft(),
                    QSizeF(std::min(std::max(done, track.height()), track.width()), track.height()));
        if (reversed)
            part.moveRight(track.right());
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::color(IceSilver::action, scheme));
        painter->drawRoundedRect(part, radius, radius);
    }
    painter->restore();
}

// A combo box that cannot be typed in, over Fusion's button face: its edge again in the control edge, on the
// line where Fusion strokes it in a shade of the window colour (rounded as Fusion rounds it).
void drawComboEdge(const QStyleOptionComboBox* combo, QPainter* painter) {
    constexpr qreal fusionButtonRadius = 2;
    const ColorScheme scheme = schemeOf(combo->palette);
    const QRectF box(combo->rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Theme::color(ControlLooks::edge, scheme), 1));
    painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), fusionButtonRadius, fusionButtonRadius);
    painter->restore();
}

// A scroll bar's thumb, at `thumb`, over a track in the resting fill of secondary controls (`elevated`): in
// the control edge, darkened to the secondary ink under the pointer or while dragged, so that where the view
// stands reads at 3:1 or more against the track in either scheme. Fusion's track and thumb are within a shade
// of each other.
void drawScrollThumb(const QStyleOptionSlider* bar, QPainter* painter, const QRect& thumb) {
    const bool active = (bar->activeSubControls & QStyle::SC_ScrollBarSlider) &&
                        (bar->state & (QStyle::State_MouseOver | QStyle::State_Sunken));
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRectF shape = QRectF(thumb).adjusted(horizontal ? 1 : 2, horizontal ? 2 : 1, horizontal ? -1 : -2,
                                                horizontal ? -2 : -1);
    const qreal radius = std::min(shape.width(), shape.height()) / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(
        Theme::color(active ? IceSilver::secondaryInk : ControlLooks::edge, schemeOf(bar->palette)));
    painter->drawRoundedRect(shape, radius, radius);
    painter->restore();
}

// A menu's edge, 1 px inside its rectangle.
void drawMenuEdge(const QStyleOption* option, QPainter* painter) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Theme::color(ControlLooks::edge, schemeOf(option->palette)), 1));
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

// Fusion shows the keyboard focus by highlights of its own (a slider's knob, a combo box's or a check box's
// edge) once a window has seen a Tab; the app's ring is the one sign of it, so they are drawn as without it.
// Calls `draw` with a copy of `option` without Qt's mark of a focus moved by the keyboard, when it has one.
template <typename Draw> bool withoutFocusHighlight(const QStyleOption* option, Draw&& draw) {
    if (!option || !(option->state & QStyle::State_KeyboardFocusChange))
        return false;
    const auto again = [&draw](const auto* typed) {
        auto copy = *typed;
        copy.state &= ~QStyle::State_KeyboardFocusChange;
        draw(&copy);
        return true;
    };
    if (const auto* o = qstyleoption_cast<const QStyleOptionSlider*>(option))
        return again(o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionSpinBox*>(option))
        return again(o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionComboBox*>(option))
        return again(o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionToolButton*>(option))
        return again(o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionButton*>(option))
        return again(o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionFrame*>(option))
        return again(o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionTab*>(option))
        return again(o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionViewItem*>(option))
        return again(o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionGroupBox*>(option))
        return again(o);
    if (option->type == QStyleOption::SO_Default)
        return again(option);
    return false;
}

} // namespace

void drawAsMenu(QWidget* menu) {
    menu->setProperty(kDrawnAsMenu, true);
}

ThemeStyle::ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    drawFocusRings();
    keepFocusInView();
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (withoutFocusHighlight(
            option, [&](const QStyleOption* plain) { drawPrimitive(element, plain, painter, widget); }))
        return;
    if (element == PE_FrameLineEdit) {
        drawFieldFrame(option, painter);
        return;
    }
    if (element == PE_PanelMenu || element == PE_FrameMenu) {
        if (element == PE_PanelMenu)
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        drawMenuEdge(option, painter);
        return;
    }
    // Stock controls (tool buttons, check box labels, list items) show the keyboard focus by the app's ring,
    // which goes around them from above, rather than by Qt's focus rectangle.
    if (element == PE_FrameFocusRect)
        return;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // A push button's face is the secondary action's, rounded as the pages' buttons are (Fusion's is all but
    // square), faded while disabled; the app's ring shows its focus.
    if (button && element == PE_PanelButtonCommand) {
        painter->save();
        if (!(button->state & State_Enabled))
            painter->setOpacity(secondaryButtonLook(false, false).opacity);
        paintSecondaryButtonFace(*painter, QRectF(button->rect), schemeOf(button->palette),
                                 button->state & (State_Sunken | State_On));
        painter->restore();
        return;
    }
    if (button && element == PE_IndicatorCheckBox) {
        if (isMenu(widget))
            drawMenuCheck(option, painter);
        else
            drawCheckBox(button, painter);
        return;
    }
    if (button && element == PE_IndicatorRadioButton) {
        // Fusion frames a radio button in the window colour darkened by 140 %: the window colour handed to
        // it is the control edge lightened by as much. Nothing else of the indicator reads it.
        QStyleOptionButton adjusted = *button;
        adjusted.palette.setColor(QPalette::Window,
                                  Theme::color(ControlLooks::edge, schemeOf(button->palette)).lighter(140));
        QProxyStyle::drawPrimitive(element, &adjusted, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ThemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (withoutFocusHighlight(
            option, [&](const QStyleOption* plain) { drawControl(element, plain, painter, widget); }))
        return;
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    // A bar that shows no amount (busy) keeps Fusion's moving stripes.
    if (element == CE_ProgressBar && bar && (bar->state & State_Horizontal) && bar->maximum > bar->minimum) {
        const double share =
            std::clamp(double(bar->progress - bar->minimum) / double(bar->maximum - bar->minimum), 0.0, 1.0);
        const bool reversed = bar->invertedAppearance != (bar->direction == Qt::RightToLeft);
        drawTrack(painter, QRectF(bar->rect), share * bar->rect.width(), reversed, schemeOf(bar->palette));
        if (bar->textVisible)
            proxy()->drawControl(CE_ProgressBarLabel, bar, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (withoutFocusHighlight(option, [&](const QStyleOption* plain) {
            drawComplexControl(control, static_cast<const QStyleOptionComplex*>(plain), painter, widget);
        }))
        return;
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control == CC_Slider && slider && slider->orientation == Qt::Horizontal &&
        (slider->subControls & SC_SliderGroove)) {
        const QRect groove = proxy()->subControlRect(control, slider, SC_SliderGroove, widget);
        const QRectF handle = proxy()->subControlRect(control, slider, SC_SliderHandle, widget);
        // On whole pixels, so that its edge is one crisp line.
        const QRectF track(groove.left(), groove.top() + (groove.height() - kSliderTrackHeight) / 2,
                           groove.width(), kSliderTrackHeight);
        // The part done reaches the knob's middle; a horizontal slider's `upsideDown` already says whether
        // it runs from the right, in a right-to-left layout too.
        const qreal done =
            slider->upsideDown ? track.right() - handle.center().x() : handle.center().x() - track.left();
        drawTrack(painter, track, done, slider->upsideDown, schemeOf(slider->palette));
        QStyleOptionSlider knob = *slider;
        knob.subControls &= ~SC_SliderGroove;
        QProxyStyle::drawComplexControl(control, &knob, painter, widget);
        return;
    }
    if (control == CC_ScrollBar && slider) {
        painter->fillRect(slider->rect, Theme::color(IceSilver::elevated, schemeOf(slider->palette)));
        QStyleOptionSlider arrows = *slider;
        arrows.subControls &= SC_ScrollBarAddLine | SC_ScrollBarSubLine;
        if (arrows.subControls)
            QProxyStyle::drawComplexControl(control, &arrows, painter, widget);
        const QRect thumb = proxy()->subControlRect(control, slider, SC_ScrollBarSlider, widget);
        if ((slider->subControls & SC_ScrollBarSlider) && !thumb.isEmpty())
            drawScrollThumb(slider, painter, thumb);
        return;
    }
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control == CC_ComboBox && combo && !combo->editable && combo->frame) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        drawComboEdge(combo, painter);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QSize ThemeStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // A flat button has no border to keep its label from; it stays as tight as its text.
    if (type == CT_PushButton && button && !button->text.isEmpty() &&
        !(button->features & QStyleOptionButton::Flat)) {
        const int border = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
        result.setWidth(size.width() + 2 * (ControlLooks::pushButtonSidePadding + border));
    }
    return result;
}

} // namespace drevan
