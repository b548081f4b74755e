/*
 * Draws the rounded field, its chevron and a filter's text, and a menu button built on them.
 * HistoryFilter keeps a HistoryFilterMenu and the selected value. setOptions and setSelection both
 * rebuild the QMenu's checkable actions and the shown label, which paintEvent draws over the whole
 * button with paintHistoryFilterFace in place of the style's look. Choosing an action only emits
 * chosen; the selection changes when the owner calls setSelection.
 */
#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Theme/ControlParts.h"

#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace drevan {

namespace {

constexpr int kInset = kHistoryFieldInset;
constexpr double kRadius = 7;
constexpr int kChevron = 9;
// Between the text and the chevron.
constexpr int kChevronGap = 6;

} // namespace

void paintHistoryFieldChrome(QPainter& painter, const QRectF& rect, const QWidget* widget) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Theme::color(IceSilver::surface, widget));
    painter.setPen(QPen(Theme::color(IceSilver::outline, widget), 1));
    // Inset by half a pixel so the 1-pixel pen lies on pixel centres, wholly inside rect.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.restore();
}

QRect paintHistoryFieldChevron(QPainter& painter, const QRect& rect, const QWidget* widget) {
    const QRect inner = rect.adjusted(kInset, 0, -kInset, 0);
    // Flush with the trailing inset and centred down: in a 120 by 36 rect at the origin,
    // inner.right() is 109, so the chevron spans x 101 to 109 from y 13.
    const QRect chevron(inner.right() - kChevron + 1, rect.top() + (rect.height() - kChevron) / 2, kChevron,
                        kChevron);
    painter.drawPixmap(chevron, Symbols::pixmap("chevron.down", Theme::color(IceSilver::secondaryInk, widget),
                                                kChevron, widget->devicePixelRatioF()));
    return chevron;
}

void paintHistoryFilterFace(QPainter& painter, const QWidget* widget, const QString& text) {
    const QRect rect = widget->rect();
    painter.save();
    if (!widget->isEnabled())
        painter.setOpacity(0.45);
    paintHistoryFieldChrome(painter, rect, widget);
    paintHistoryFieldChevron(painter, rect, widget);
    // The text stops 25 pixels short of the right edge: the inset, the chevron and the gap before
    // it.
    const QRect textRect = rect.adjusted(kInset, 0, -(kInset + kChevron + kChevronGap), 0);
    painter.setPen(Theme::color(IceSilver::ink, widget));
    painter.setFont(widget->font());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     widget->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    painter.restore();
}

QSize historyFilterFaceSize(const QFontMetrics& metrics, int textWidth) {
    // The same parts across, with the inset above and below: text 80 wide in a font 16 high gives
    // 115 by 36.
    return {2 * kInset + textWidth + kChevronGap + kChevron, metrics.height() + 2 * kInset};
}

HistoryFilter::HistoryFilter(HistoryFilterMenu menu, QWidget* parent)
    : QToolButton(parent), menu_(std::move(menu)) {
    // The menu is a child of the button and opens on press.
    setPopupMode(QToolButton::InstantPopup);
    setMenu(new QMenu(this));
    setFont(Theme::font(TypeScale::body));
    setFixedWidth(menu_.width);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(menu_.title);
    rebuildMenu();
}

void HistoryFilter::setOptions(HistoryFilterMenu menu) {
    menu_ = std::move(menu);
    setFixedWidth(menu_.width);
    rebuildMenu();
}

void HistoryFilter::setSelection(const QString& value) {
    if (value == selection_)
        return;
    selection_ = value;
    rebuildMenu();
}

QString HistoryFilter::label() const {
    return historyFilterLabel(menu_, selection_);
}

void HistoryFilter::rebuildMenu() {
    QMenu* options = menu();
    // clear drops the old actions and their connections to chosen with them, so each rebuild
    // leaves one connection per option.
    options->clear();
    for (const auto& option : menu_.options) {
        QAction* action = options->addAction(option.label);
        action->setCheckable(true);
        action->setChecked(option.value == selection_);
        // The value is copied into the slot, so it outlives a later change of menu_.
        connect(action, &QAction::triggered, this, [this, value = option.value] { emit chosen(value); });
    }
    const QString shown = label();
    setText(shown);
    setAccessibleDescription(shown);
    setToolTip(QString());
    update();
}

QSize HistoryFilter::sizeHint() const {
    // The height is that of a face with empty text, and the width is the menu's fixed one,
    // whatever the label.
    return {menu_.width, historyFilterFaceSize(fontMetrics(), 0).height()};
}

void HistoryFilter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintHistoryFilterFace(painter, this, text());
}

} // namespace drevan
