/*
 * Paints the Focus page's small custom controls with QPainter in theme colours: text that fits its
 * height to its width in up to two elided lines, a frameless text button, a three-line drag
 * handle, a three-dot menu button, a rounded field box, a plus button and a chevron disclosure
 * header. TwoLineText keeps two caches, the lines for the last width and a line count per width;
 * both are reset when the text or the font changes, so layout queries and painting agree.
 * DragHandle turns a left press, movement past its threshold and a release into dragMoved and
 * dragEnded signals with global positions. FieldBox and AddGoalButton give the focus ring a
 * rounded rectangle, and DisclosureButton reports each toggle as an expansion change.
 */
#include "DrevanApp/FocusPage/FocusPageWidgets.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/ElidedLines.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace drevan {

// ---- TwoLineText ----

namespace {

// The painted text reads as a label does: its whole text, however many lines it shows.
class TwoLineTextAccessible final : public QAccessibleWidget {
public:
    explicit TwoLineTextAccessible(TwoLineText* text) : QAccessibleWidget(text, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        // Only the name is replaced, with the whole text rather than the elided lines that are
        // painted; every other text falls back to QAccessibleWidget.
        if (t == QAccessible::Name)
            return static_cast<TwoLineText*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* twoLineTextAccessibleFactory(const QString& className, QObject* object) {
    // Answers only for this class and only for widgets; returning nullptr lets Qt try its other
    // factories.
    if (className == QLatin1String("drevan::TwoLineText") && object && object->isWidgetType())
        return new TwoLineTextAccessible(static_cast<TwoLineText*>(object));
    return nullptr;
}

} // namespace

TwoLineText::TwoLineText(int pixelSize, QFont::Weight weight, AdaptiveColor color, QWidget* parent)
    : QWidget(parent), color_(color) {
    installAccessibleFactory("two-line text", twoLineTextAccessibleFactory);
    setFont(Theme::font(pixelSize, weight));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With this set, layouts ask heightForWidth, so the widget grows to two lines when it is
    // narrow.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Clicks on the text pass through to the widget under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TwoLineText::setText(const QString& text) {
    // Identical text keeps both caches and sends no NameChanged event.
    if (text == text_) {
        return;
    }
    text_ = text;
    // A real width is never -1, so the next call to lines() elides afresh.
    linesWidth_ = -1;
    lineCounts_.clear();
    setProperty(Theme::kPaintedTextsProperty, QStringList{text_});
    // The size hint and the height for each width both depend on the text.
    updateGeometry();
    update();
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

void TwoLineText::setColor(AdaptiveColor color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    update();
}

void TwoLineText::setStruckThrough(bool struck) {
    if (struck == struck_) {
        return;
    }
    struck_ = struck;
    update();
}

void TwoLineText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // A new font changes where lines break and how far apart they are, so both caches are
        // dropped.
        linesWidth_ = -1;
        lineCounts_.clear();
    }
    QWidget::changeEvent(event);
}

QStringList TwoLineText::lines(int width) const {
    // Only one width is cached here; a layout query at another width replaces it, and painting at
    // the old width then elides again.
    if (width == linesWidth_) {
        return lines_;
    }
    linesWidth_ = width;
    lines_ = elidedLines(text_, font(), width, 2);
    return lines_;
}

int TwoLineText::heightForWidth(int width) const {
    auto known = lineCounts_.constFind(width);
    if (known == lineCounts_.constEnd()) {
        // A layout asks again and again at the few widths it tries; new ones come only as the window
        // changes, and the oldest are of no more use then.
        if (lineCounts_.size() >= kKnownWidths)
            lineCounts_.clear();
        // An empty text still counts one line, so the row keeps a line's height instead of
        // collapsing to 0.
        known = lineCounts_.insert(width, std::max<int>(1, static_cast<int>(lines(width).size())));
    }
    // For example, two lines at a line spacing of 18 give a height of 36.
    return known.value() * fontMetrics().lineSpacing();
}

QSize TwoLineText::sizeHint() const {
    // The hint is the one-line width plus 1, capped at 480. A title 600 px long hints 480 wide and
    // takes the height of two lines at that width.
    const int width = std::min(fontMetrics().horizontalAdvance(text_) + 1, 480);
    return {width, heightForWidth(width)};
}

QSize TwoLineText::minimumSizeHint() const {
    // Layouts may squeeze it to 40 wide and one line high; the lines are then elided to fit.
    return {40, fontMetrics().lineSpacing()};
}

void TwoLineText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont shown = font();
    // Strike-out is set on a copy, so the widget's font is unchanged and no FontChange event
    // clears the caches.
    shown.setStrikeOut(struck_);
    painter.setFont(shown);
    painter.setPen(Theme::color(color_, this));
    const QFontMetrics metrics(shown);
    int y = 0;
    for (const QString& line : lines(width())) {
        // Each line gets a band one line-spacing high and is centred vertically in it.
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

// ---- PlainTextButton ----

PlainTextButton::PlainTextButton(const QString& text, int pixelSize, AdaptiveColor color, QWidget* parent)
    : QAbstractButton(parent), color_(color) {
    setText(text);
    setFont(Theme::font(pixelSize));
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a mouse click does not move the focus here.
    setFocusPolicy(Qt::TabFocus);
}

QSize PlainTextButton::sizeHint() const {
    // Adds 4 px to each dimension so the text does not touch the edges.
    return {fontMetrics().horizontalAdvance(text()) + 4, fontMetrics().height() + 4};
}

void PlainTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor ink = Theme::color(color_, this);
    // Disabled and pressed look the same, at 45% alpha.
    if (!isEnabled() || isDown()) {
        ink.setAlphaF(0.45);
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// ---- DragHandle ----

DragHandle::DragHandle(QWidget* parent) : QWidget(parent) {
    setFixedSize(18, 32);
    setCursor(Qt::OpenHandCursor);
    setToolTip(QStringLiteral("Drag to reorder"));
}

void DragHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::color(IceSilver::secondaryInk, this), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QPointF middle = QRectF(rect()).center();
    // Three 10 px strokes, 3.5 px apart, centred in the 18 × 32 area.
    for (int i = -1; i <= 1; ++i) {
        const double y = middle.y() + i * 3.5;
        painter.drawLine(QPointF(middle.x() - 5, y), QPointF(middle.x() + 5, y));
    }
}

void DragHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The threshold is measured from this global point, the same kind of position the signals
    // carry.
    pressedAt_ = event->globalPosition().toPoint();
    dragging_ = false;
    event->accept();
}

void DragHandle::mouseMoveEvent(QMouseEvent* event) {
    // A move with no left press recorded, as from a press of another button, is left to QWidget.
    if (!pressedAt_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->globalPosition().toPoint();
    if (!dragging_) {
        const QPoint moved = at - *pressedAt_;
        // Distance is Euclidean: a move of (2, 2) is about 2.83 and starts nothing, while (3, 0)
        // reaches 3 and starts the drag.
        if (std::hypot(moved.x(), moved.y()) < kThreshold) {
            return;
        }
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    // The move that crosses the threshold is reported as well, not only the ones after it.
    emit dragMoved(at);
}

void DragHandle::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button does not end a left-button press.
    if (!pressedAt_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Read before the reset, so a press released without a drag emits nothing.
    const bool wasDragging = dragging_;
    pressedAt_.reset();
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    if (wasDragging) {
        emit dragEnded(event->globalPosition().toPoint());
    }
}

// ---- EllipsisMenuButton ----

EllipsisMenuButton::EllipsisMenuButton(QWidget* parent) : QToolButton(parent) {
    // The menu opens on the press itself, with no separate arrow area.
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setFixedSize(26, 22);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Hides the style's menu arrow, so the three dots are the only sign of a menu.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
}

void EllipsisMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hover and pressed background is a rounded rectangle with radius 5.
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(IceSilver::selection, this));
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(IceSilver::secondaryInk, this));
    const QPointF middle = QRectF(rect()).center();
    for (int i = -1; i <= 1; ++i) {
        // Three dots of radius 1.6, their centres 5 px apart.
        painter.drawEllipse(QPointF(middle.x() + i * 5.0, middle.y()), 1.6, 1.6);
    }
}

// ---- FieldBox ----

FieldBox::FieldBox(int horizontalPadding, QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this)) {
    // Padding is only horizontal; the fixed height of 38 matches AddGoalButton's 38 × 38.
    layout_->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    layout_->setSpacing(4);
    setFixedHeight(38);
}

void FieldBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::color(IceSilver::outline, this), 1));
    painter.setBrush(Theme::color(IceSilver::surface, this));
    // The half-pixel inset puts the 1 px outline on pixel centres, inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
}

std::optional<FocusRingBox> FieldBox::focusRingBox(const QWidget* focused) const {
    // The ring goes around the box only while its line edit has the focus; for any other control
    // none is given.
    if (!qobject_cast<const QLineEdit*>(focused))
        return std::nullopt;
    // Radius 7 matches the painted corners.
    return FocusRingBox{QRectF(rect()), 7, std::nullopt};
}

// ---- AddGoalButton ----

AddGoalButton::AddGoalButton(QWidget* parent) : QAbstractButton(parent) {
    // Fixed at the 38 × 38 hint.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

std::optional<FocusRingBox> AddGoalButton::focusRingBox(const QWidget*) const {
    return FocusRingBox{QRectF(rect()), PrimaryButtonMetrics::cornerRadius, std::nullopt};
}

void AddGoalButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Opacity is 1 when idle, 0.8 while pressed and 0.45 while disabled.
    painter.setOpacity(isEnabled() ? (isDown() ? 0.8 : 1.0) : 0.45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(IceSilver::action, this));
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, PrimaryButtonMetrics::cornerRadius, PrimaryButtonMetrics::cornerRadius);
    const int size = 16;
    // Rendered at the device pixel ratio so the symbol stays sharp on high-density screens.
    const QPixmap plus = Symbols::pixmap("plus", Theme::color(IceSilver::actionInk, this), size,
                                         painter.device()->devicePixelRatioF());
    // Centred in the button: (38 − 16) / 2 = 11 on each side.
    painter.drawPixmap(QPointF((width() - size) / 2.0, (height() - size) / 2.0), plus);
}

// ---- DisclosureButton ----

DisclosureButton::DisclosureButton(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFont(Theme::font(TypeScale::body, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Every toggle, whether from a click or from setChecked, is passed to tellExpandedChanged.
    connect(this, &QAbstractButton::toggled, this, [this] { tellExpandedChanged(this); });
}

QSize DisclosureButton::sizeHint() const {
    // The text starts at 20, so adding 22 leaves 2 px after it. The height is at least the 14 px
    // chevron plus 6.
    return {fontMetrics().horizontalAdvance(text()) + 22, std::max(fontMetrics().height(), 14) + 6};
}

void DisclosureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Theme::color(IceSilver::secondaryInk, this);
    // Smaller, the symbol's strokes thin to a grey that no longer stands out from the canvas.
    const int size = 14;
    // The chevron points down while checked, that is, while the group is expanded.
    const QPixmap chevron = Symbols::pixmap(isChecked() ? "chevron.down" : "chevron.right", ink, size,
                                            painter.device()->devicePixelRatioF());
    // The chevron sits at x = 2 and is centred vertically; the text begins at 20, to its right.
    painter.drawPixmap(QPointF(2, (height() - size) / 2.0), chevron);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(rect().adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace drevan
