#include "DrevanApp/Insights/PageTabs.h"

#include "DrevanApp/Theme/AccessibleFactories.h"
#include "DrevanApp/Theme/AccessibleKinds.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace drevan {

namespace {

// A tab keeps the focus ring inside its own rectangle, around its title with room to spare on either side,
// so that it runs over neither its first and last letters nor the page under the strip.
constexpr int kTitleRoom = kFocusRingOutset + 2;

// A page tab for assistive technologies: selectable and selected rather than checkable and checked, and
// chosen by Press, as the tabs of a tab bar are.
class PageTabInterface final : public QAccessibleWidget {
public:
    explicit PageTabInterface(PageTab* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = tab()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (tab()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (tab()->isEnabled())
                tab()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    PageTab* tab() const { return static_cast<PageTab*>(widget()); }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* tab = dynamic_cast<PageTab*>(object))
        return new PageTabInterface(tab);
    if (auto* strip = dynamic_cast<PageTabStrip*>(object))
        return new QAccessibleWidget(strip, QAccessible::PageTabList);
    return nullptr;
}

void installFactory() {
    installAccessibleFactory("page tabs", factory);
}

} // namespace

PageTab::PageTab(const QString& title, QWidget* parent)
    : QAbstractButton(parent), notice_(new SpokenNotice(this)) {
    installFactory();
    setText(title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    // Qt announces a change of the checked state; screen readers follow a tab's selected state.
    connect(this, &QAbstractButton::toggled, this,
            [this](bool chosen) { tellSelectedChanged(this, chosen); });
}

QSize PageTab::sizeHint() const {
    const QFontMetrics metrics(Theme::font(TypeScale::body, QFont::DemiBold));
    return {metrics.horizontalAdvance(text()) + 2 + 2 * kTitleRoom, metrics.height() + 20};
}

std::optional<FocusRingBox> PageTab::focusRingBox(const QWidget*) const {
    const int room = kFocusRingOutset;
    // Clear of the chosen tab's bar at its foot.
    return FocusRingBox{QRectF(rect()).adjusted(room, room + 2, -room, -room - 4), 2, std::nullopt};
}

void PageTab::keyPressEvent(QKeyEvent* event) {
    if (!chooseTabOnReturn(this, event, notice_))
        QAbstractButton::keyPressEvent(event);
}

void PageTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(Theme::font(TypeScale::body, isChecked() ? QFont::DemiBold : QFont::Normal));
    painter.setPen(Theme::color(isChecked() ? IceSilver::ink : IceSilver::secondaryInk, this));
    // The tab is as wide as its semibold title; the regular one starts where that does, rather than centred
    // in the room, so no title moves when another tab is chosen.
    painter.drawText(rect().adjusted(1 + kTitleRoom, 0, -1 - kTitleRoom, -2),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    if (isChecked())
        painter.fillRect(QRect(kTitleRoom, height() - 2, width() - 2 * kTitleRoom, 2),
                         Theme::color(IceSilver::ink, this));
}

PageTabStrip::PageTabStrip(int spacing, QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this)) {
    installFactory();
    row_->setContentsMargins(0, 0, 0, 0);
    // The titles stay `spacing` apart; each tab's ring room is part of it.
    row_->setSpacing(std::max(0, spacing - 2 * kTitleRoom));
    row_->addStretch(1);
}

void PageTabStrip::addTab(PageTab* tab) {
    row_->insertWidget(row_->count() - 1, tab);
}

} // namespace drevan
