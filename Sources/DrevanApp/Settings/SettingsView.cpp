#include "DrevanApp/Settings/SettingsView.h"

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Accessibility/TabList.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace drevan {

namespace {

constexpr int kLabelPadding = 9;
constexpr double kTabRadius = 10;

// The strip's own surface colour behind the tab buttons.
class TabStrip final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(IceSilver::surface, this));
    }
};

} // namespace

// ---- SettingsTabButton ----

SettingsTabButton::SettingsTabButton(SettingsTab tab, QWidget* parent) : QAbstractButton(parent), tab_(tab) {
    setText(SettingsPresentation::tabTitle(tab));
    setAccessibleName(SettingsPresentation::tabAccessibleName(tab));
    setCheckable(true);
    setAutoExclusive(false);
    setFont(Theme::font(TypeScale::caption, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsTabButton::setSelected(bool selected) {
    if (isChecked() == selected)
        return;
    setChecked(selected);
}

QSize SettingsTabButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * (12 + kFocusRingOutset),
            metrics.height() + 2 * (kLabelPadding + kFocusRingOutset)};
}

QSize SettingsTabButton::minimumSizeHint() const {
    return sizeHint();
}

// A tab keeps room around its fill for the focus ring, which goes around the fill: inside, a chosen tab's
// fill would swallow it.
std::optional<FocusRingBox> SettingsTabButton::focusRingBox(const QWidget*) const {
    return FocusRingBox{
        QRectF(rect()).adjusted(kFocusRingOutset, kFocusRingOutset, -kFocusRingOutset, -kFocusRingOutset),
        kTabRadius, std::nullopt};
}

void SettingsTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF fill =
        QRectF(rect()).adjusted(kFocusRingOutset, kFocusRingOutset, -kFocusRingOutset, -kFocusRingOutset);
    // The chosen tab is filled in the action colour, as the chosen half of a segmented switch is: an outline
    // alone would read as the focus ring.
    if (isChecked()) {
        QPainterPath path;
        path.addRoundedRect(fill.adjusted(0.5, 0.5, -0.5, -0.5), kTabRadius, kTabRadius);
        painter.fillPath(path, Theme::color(IceSilver::action, this));
    }
    painter.setFont(font());
    painter.setPen(Theme::color(isChecked() ? IceSilver::actionInk : IceSilver::secondaryInk, this));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// ---- SettingsView ----

SettingsView::SettingsView(SettingsContext context, QWidget* parent) : QWidget(parent), context_(context) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    auto* header = new ThemedLabel(QStringLiteral("Settings"), IceSilver::ink, 30, QFont::DemiBold);
    header->setContentsMargins(24, 24, 24, 0);
    column_->addWidget(header);

    auto* strip = new TabStrip;
    auto* row = new QHBoxLayout(strip);
    // The tabs' fills 14 from the strip's edges and 9 apart, the room each keeps around its fill included.
    row->setContentsMargins(14 - kFocusRingOutset, 14 - kFocusRingOutset, 14 - kFocusRingOutset,
                            14 - kFocusRingOutset);
    auto* tabs = new TabList(Qt::Horizontal, 9 - 2 * kFocusRingOutset);
    row->addWidget(tabs);
    for (std::size_t index = 0; index < kAllSettingsTabs.size(); ++index) {
        auto* button = new SettingsTabButton(kAllSettingsTabs[index]);
        buttons_[index] = button;
        connect(button, &SettingsTabButton::clicked, this, [this, button] { select(button->tab()); });
        // Equal shares of the strip whatever the titles' widths.
        tabs->addTab(button, 1);
    }
    column_->addWidget(strip);
    column_->addWidget(new SettingsDivider);
    stack_ = new ContentStack;
    column_->addWidget(stack_, 1);
    showPage();
}

void SettingsView::startAfresh() {
    if (selection_ == SettingsTab::timer)
        return;
    selection_ = SettingsTab::timer;
    showPage();
}

void SettingsView::select(SettingsTab tab) {
    if (tab == selection_ && page_)
        return;
    selection_ = tab;
    showPage();
    // The focus goes with the selection, however the tab was chosen: left on the tab before, or dropped with
    // its page, it would make that tab look current.
    if (SettingsTabButton* button = tabButton(tab))
        button->setFocus(Qt::OtherFocusReason);
}

SettingsTabButton* SettingsView::tabButton(SettingsTab tab) const {
    for (SettingsTabButton* button : buttons_)
        if (button->tab() == tab)
            return button;
    return nullptr;
}

void SettingsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
}

void SettingsView::showPage() {
    for (SettingsTabButton* button : buttons_)
        button->setSelected(button->tab() == selection_);
    // Hidden, a page lets go of its drafts and error lines; shown again, its rows start from the stored
    // values.
    QWidget*& page = pages_[static_cast<std::size_t>(
        std::find(kAllSettingsTabs.begin(), kAllSettingsTabs.end(), selection_) - kAllSettingsTabs.begin())];
    if (!page) {
        page = makeSettingsPage(selection_, context_);
        stack_->addWidget(page);
    }
    page_ = page;
    const PageSwap swap(stack_);
    stack_->setCurrentWidget(page_);
}

} // namespace drevan
