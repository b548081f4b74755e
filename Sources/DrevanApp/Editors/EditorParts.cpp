/*
 * Provides the small shared pieces of the editor sheets: a caption line that is visible only while
 * it has text, a checkmark painter, a checkable colour disc and a flat row button that highlights
 * under the pointer. Both buttons report a focus-ring box inset by kFocusRingOutset from their own
 * rectangle, so the ring stays inside the widget's bounds. The file also registers an
 * accessibility factory that presents ProjectPickerControl as a combo box. Its value and
 * description come from accessibleValue(), and its menu opens on a later event-loop turn when a
 * screen reader presses it.
 */
#include "DrevanApp/Editors/EditorParts.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Editors/ProjectManagerState.h"
#include "DrevanApp/Editors/ProjectPickerControl.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>

namespace drevan {

// The line starts hidden, so an empty caption or error line takes no room until showLine gives it
// text. Plain-text format keeps text that looks like markup from being rendered as rich text.
ThemedLabel* captionLine(AdaptiveColor color, int pixelSize) {
    auto* line = new ThemedLabel(QString(), color, pixelSize);
    line->setWordWrap(true);
    line->setTextFormat(Qt::PlainText);
    line->hide();
    return line;
}

void showLine(QLabel* line, const std::optional<QString>& text) {
    line->setText(text.value_or(QString()));
    // An empty string hides the line just as nullopt does, so "" and no message behave alike.
    line->setVisible(text.has_value() && !text->isEmpty());
}

void paintCheckmark(QPainter& painter, const QRectF& box, const QColor& color, double lineWidth) {
    QPainterPath path;
    // The points are fractions of the box, so the tick scales with it; in a 20×20 box at the
    // origin the stroke runs from (3.6, 10.8) to (8.4, 15.6) to (16.8, 5.2).
    path.moveTo(box.left() + box.width() * 0.18, box.top() + box.height() * 0.54);
    path.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.78);
    path.lineTo(box.left() + box.width() * 0.84, box.top() + box.height() * 0.26);
    // save and restore leave the caller's pen, brush and render hints as they were once the tick
    // is drawn.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

ColorSwatch::ColorSwatch(ProjectColor color, QWidget* parent) : QAbstractButton(parent), color_(color) {
    setCheckable(true);
    // The size is fixed at sizeHint: the diameter plus the focus-ring room on each side.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(projectColorName(color));
}

namespace {

QRectF swatchDisc(const QRect& rect) {
    // Shrinking the rectangle by the ring outset on every side leaves the disc; at the fixed
    // sizeHint that disc is exactly kDiameter (25) across.
    const qreal room = kFocusRingOutset;
    return QRectF(rect).adjusted(room, room, -room, -room);
}

} // namespace

std::optional<FocusRingBox> ColorSwatch::focusRingBox(const QWidget*) const {
    // A radius of half the diameter makes the ring a circle that follows the disc.
    return FocusRingBox{swatchDisc(rect()), kDiameter / 2.0, std::nullopt};
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(displayColor(color_), this));
    const QRectF disc = swatchDisc(rect());
    painter.drawEllipse(disc);
    // The tick's box is the disc inset 7 on each side, so 11×11 for the 25-wide disc.
    if (isChecked())
        paintCheckmark(painter, disc.adjusted(7, 7, -7, -7), Qt::black, 2.2);
}

FlatRowButton::FlatRowButton(QWidget* content, int verticalPadding, QWidget* parent)
    : QAbstractButton(parent), content_(content), verticalPadding_(verticalPadding) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, verticalPadding, 4, verticalPadding);
    layout->addWidget(content);
    // The content ignores the mouse, so every press lands on the button and the whole row acts as
    // one target.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(content->accessibleName());
}

QSize FlatRowButton::sizeHint() const {
    const QSize inner = content_->sizeHint();
    // The 8 matches the layout's 4-pixel left and right margins, and the padding is counted above
    // and below.
    return QSize(inner.width() + 8, inner.height() + 2 * verticalPadding_);
}

std::optional<FocusRingBox> FlatRowButton::focusRingBox(const QWidget*) const {
    const qreal room = kFocusRingOutset;
    return FocusRingBox{QRectF(rect()).adjusted(room, room, -room, -room), 3, std::nullopt};
}

void FlatRowButton::paintEvent(QPaintEvent*) {
    // Only hover or press paints anything; otherwise the row draws no background of its own.
    if (!underMouse() && !isDown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(IceSilver::selection, this));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

void FlatRowButton::enterEvent(QEnterEvent* event) {
    // paintEvent reads underMouse, so an explicit update makes the highlight appear as the pointer
    // enters.
    QAbstractButton::enterEvent(event);
    update();
}

void FlatRowButton::leaveEvent(QEvent* event) {
    // Repaints so the highlight goes away when the pointer leaves.
    QAbstractButton::leaveEvent(event);
    update();
}

namespace {

// A picker of one project: read as a combo box named "Project (optional)" whose value and description are the
// chosen project, as a screen reader reads a picker; as a menu button its choice went unsaid, a button's
// value reaching no screen reader.
class PickerAccessible final : public QAccessibleWidget {
public:
    explicit PickerAccessible(ProjectPickerControl* control)
        : QAccessibleWidget(control, QAccessible::ComboBox) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value || kind == QAccessible::Description)
            return static_cast<const ProjectPickerControl*>(widget())->accessibleValue();
        return QAccessibleWidget::text(kind);
    }
    // Opens the menu as a click does, on the next turn: the menu runs its own loop, and the screen reader
    // waits for the action's answer.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names = QStringList{showMenuAction(), pressAction()} + names;
        return names;
    }
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // A zero-length timer lets doAction return before showMenu starts the menu's own loop.
        if (widget()->isEnabled())
            QTimer::singleShot(0, static_cast<QToolButton*>(widget()), &QToolButton::showMenu);
    }
};

QAccessibleInterface* editorAccessibleFactory(const QString& className, QObject* object) {
    // The match is on the class name string, so a renamed picker class would fall back to the
    // default interface; other classes get nullptr so other factories can answer.
    if (className == QLatin1String("drevan::ProjectPickerControl"))
        return new PickerAccessible(static_cast<ProjectPickerControl*>(object));
    return nullptr;
}

} // namespace

void installEditorAccessibility() {
    installAccessibleFactory("editor parts", &editorAccessibleFactory);
}

} // namespace drevan
