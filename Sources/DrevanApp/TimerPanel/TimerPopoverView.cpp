#include "DrevanApp/TimerPanel/TimerPopoverView.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Platform/WindowCoordinator.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/FocusBracketMark.h"
#include "DrevanApp/Theme/GraphiteBackground.h"
#include "DrevanApp/Theme/LinkButton.h"
#include "DrevanApp/Theme/PhaseRing.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanApp/TimerPanel/EventMonitors.h"
#include "DrevanApp/TimerPanel/FocusTimerControls.h"
#include "DrevanApp/TimerPanel/PanelPresentation.h"
#include "DrevanApp/TimerPanel/PanelWidgets.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"
#include "DrevanApp/TimerPanel/PopoverReadyView.h"
#include "DrevanApp/Updates/UpdateControls.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace drevan {
namespace {

// The panel's own commands in its header and footer: plain text in a palette colour, taking the focus only
// from Tab, as a click on one closes the panel.
LinkButton* panelLink(const QString& text, int pixelSize, AdaptiveColor color, QWidget* parent,
                      const char* symbol = nullptr) {
    auto* link = new LinkButton(text, color, pixelSize, parent);
    link->setSymbol(symbol);
    link->setLook(LinkButton::Look::plain);
    link->setFocusPolicy(Qt::TabFocus);
    return link;
}

class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Theme::color(IceSilver::outline, this));
    }
};

// The alert is what a message box is to a screen reader: an alert named "tarnwick", whose message it reads
// as the focus enters it on "OK".
QAccessibleInterface* panelAlertAccessibleFactory(const QString&, QObject* object) {
    if (auto* alert = qobject_cast<PanelAlert*>(object))
        return new QAccessibleWidget(alert, QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

// ---- PanelAlert ----

PanelAlert::PanelAlert(QWidget* parent)
    : QWidget(parent), card_(new QWidget(this)), message_(new QLabel(card_)),
      ok_(new PrimaryButton(QStringLiteral("OK"), card_)) {
    installAccessibleFactory("panel alert", panelAlertAccessibleFactory);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    outer->addWidget(card_);
    outer->addStretch(1);
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(10);
    layout->addWidget(new ThemedLabel(QStringLiteral("tarnwick"), IceSilver::ink, TypeScale::headline,
                                      QFont::DemiBold, card_),
                      0, Qt::AlignHCenter);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignHCenter);
    message_->setFont(Theme::font(TypeScale::callout));
    message_->setTextFormat(Qt::PlainText);
    layout->addWidget(message_);
    layout->addWidget(ok_);
    ok_->setAccessibleName(QStringLiteral("OK"));
    setAccessibleName(QStringLiteral("tarnwick"));
    connect(ok_, &QAbstractButton::clicked, this, &PanelAlert::dismissed);
    hide();
}

void PanelAlert::setMessage(const QString& message) {
    message_->setText(message);
    QPalette p = message_->palette();
    p.setColor(QPalette::WindowText, Theme::color(IceSilver::ink, this));
    message_->setPalette(p);
}

// The alert is modal over the panel: the panel's controls under its shade are disabled while it shows, so
// Tab keeps to the alert and no control it covers takes the focus unseen, and "OK" has the focus; Return and
// Escape there reach the alert, which dismisses itself.
void PanelAlert::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    raise();
    if (QWidget* panel = parentWidget())
        for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control != this && !control->isWindow() && control->isEnabled()) {
                control->setEnabled(false);
                covered_.emplace_back(control);
            }
    ok_->setFocus(Qt::OtherFocusReason);
}

void PanelAlert::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    for (const QPointer<QWidget>& control : covered_)
        if (control)
            control->setEnabled(true);
    covered_.clear();
}

void PanelAlert::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        emit dismissed();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PanelAlert::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shade = Theme::color(IceSilver::canvas, this);
    shade.setAlphaF(0.7f);
    painter.fillRect(rect(), shade);
    QPainterPath card;
    card.addRoundedRect(QRectF(card_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(card, Theme::color(IceSilver::surface, this));
    painter.setPen(QPen(Theme::color(IceSilver::outline, this), 1));
    painter.drawPath(card);
}

// ---- TimerPopoverView ----

TimerPopoverView::TimerPopoverView(AppModel& model, WindowCoordinator& windows, QWidget* parent)
    : QWidget(parent), model_(model), windows_(windows), composer_(new PopoverComposer(model, this)),
      streak_(panelLink(QString(), TypeScale::caption, IceSilver::secondaryInk, this, "flame")),
      controls_(new FocusTimerControls(model, *composer_, this)), updates_(new QWidget(this)),
      alert_(new PanelAlert(this)), running_(model.timerStatus().isRunning()) {
    setMinimumWidth(kWidth);
    setAccessibleName(QStringLiteral("tarnwick"));
    // The header and the footer keep their places; only the timer pane and the updates row between them
    // scroll, where the screen caps the panel. Uncapped, the column looks as one: 20 round its edge and 16
    // between its parts, the gaps on either side of the middle in the middle's own margins, so that they
    // scroll with it and the focus ring of its first or last control has room. Everything lies inside the
    // panel's one-unit edge, which a scroll bar would otherwise cover.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kEdge, 20, kEdge, 20);
    layout->setSpacing(0);
    constexpr int inset = 20 - kEdge;

    auto* header = new QHBoxLayout;
    header->setContentsMargins(inset, 0, inset, 0);
    header->setSpacing(10);
    auto* mark = new FocusBracketMark(3, this);
    mark->setFixedSize(23, 23);
    header->addWidget(mark);
    header->addWidget(new ThemedLabel(QStringLiteral("tarnwick"), IceSilver::ink, 20, QFont::Medium, this));
    header->addStretch(1);
    header->addWidget(streak_);
    layout->addLayout(header);

    middle_ = new WholeContentScroller(this);
    // As wide as the panel without a scroll bar: a bar, where it shows, widens the panel rather than
    // narrowing what it scrolls.
    middle_->widget()->setFixedWidth(kWidth - 2 * kEdge);
    QBoxLayout* middleLayout = middle_->column();
    middleLayout->setContentsMargins(inset, 16, inset, 16);
    middleLayout->setSpacing(16);
    controls_->setParent(middle_->widget());
    updates_->setParent(middle_->widget());
    middleLayout->addWidget(controls_);
    auto* updatesLayout = new QVBoxLayout(updates_);
    updatesLayout->setContentsMargins(0, 0, 0, 0);
    auto* updateControls = new UpdateControls(model.updates(), false, false, false, updates_);
    updateControls->setRunning(running_);
    updatesLayout->addWidget(updateControls);
    // The panel leaves no room for the row while it has nothing to say.
    updates_->setVisible(!updateControls->presentation().empty());
    connect(updateControls, &UpdateControls::refreshed, updates_,
            [this](bool empty) { updates_->setVisible(!empty); });
    middleLayout->addWidget(updates_);
    layout->addWidget(middle_, 1);

    auto* divider = new QHBoxLayout;
    divider->setContentsMargins(inset, 0, inset, 0);
    divider->addWidget(new Divider(this));
    layout->addLayout(divider);
    layout->addSpacing(16);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(inset, 0, inset, 0);
    auto* openApp = panelLink(QStringLiteral("Open app"), TypeScale::callout, IceSilver::ink, this);
    auto* settings = panelLink(QStringLiteral("Settings"), TypeScale::callout, IceSilver::ink, this);
    footer->addWidget(openApp);
    footer->addStretch(1);
    footer->addWidget(settings);
    layout->addLayout(footer);

    connect(openApp, &QAbstractButton::clicked, this, [this] {
        windows_.showMain(MainDestination::focus);
        emit closeRequested();
    });
    connect(settings, &QAbstractButton::clicked, this, [this] {
        windows_.showMain(MainDestination::settings);
        emit closeRequested();
    });
    connect(streak_, &QAbstractButton::clicked, this, [this] {
        model_.openDailyGoalInsights();
        emit closeRequested();
    });
    connect(alert_, &PanelAlert::dismissed, this, [this] { model_.setLastError(std::nullopt); });

    // Escape with an editor open cancels it; with none (or over the alert) it goes on, and Qt closes the
    // popup.
    new PopoverEscapeKey(this, [this] { return !alert_->isVisible() && cancelDraftOnEscape(*composer_); });
    connect(&model_, &AppModel::timerStatusChanged, this, [this, updateControls] {
        const bool running = model_.timerStatus().isRunning();
        if (running && !running_ && isVisible()) {
            composer_->discard();
        }
        running_ = running;
        updateControls->setRunning(running);
    });
    connect(&model_, &AppModel::dailyGoalProgressChanged, this, &TimerPopoverView::refreshStreak);
    connect(&model_, &AppModel::lastErrorChanged, this, &TimerPopoverView::refreshAlert);
    refreshStreak();
    refreshAlert();
}

TimerPopoverView::~TimerPopoverView() = default;

void TimerPopoverView::panelClosed() {
    // Closing the panel over the alert dismisses it too.
    if (alert_->isVisible()) {
        model_.setLastError(std::nullopt);
    }
    closeDraftOnLeaving(*composer_);
}

void TimerPopoverView::fitRoom(std::optional<int> room) {
    // What the panel asks for at its width, as its window reads it.
    int asked = sizeHint().height();
    if (hasHeightForWidth())
        asked = std::max(asked, heightForWidth(kWidth));
    const int size = fittedRingSize(room, asked, controls_->ringSize());
    if (size == controls_->ringSize())
        return;
    controls_->setRingSize(size);
    // What the panel asks for is read again in this same turn, by the window that placed it.
    invalidateLayoutUpwards(controls_->readyView());
    invalidateLayoutUpwards(controls_->runningRing());
}

void TimerPopoverView::refreshStreak() {
    const auto& daily = model_.dailyGoalProgress();
    const auto streak = streakPresentation(daily.settings.enabled, daily.currentStreak);
    streak_->setVisible(streak.shown);
    streak_->setText(streak.label);
    streak_->setAccessibleName(streak.accessibleName);
    streak_->updateGeometry();
}

void TimerPopoverView::refreshAlert() {
    const auto& error = model_.lastError();
    if (error) {
        alert_->setMessage(*error);
        alert_->setGeometry(rect());
    }
    alert_->setVisible(error.has_value());
}

void TimerPopoverView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Inside the panel's edge, which stays drawn over its shade.
    alert_->setGeometry(rect().adjusted(1, 1, -1, -1));
}

void TimerPopoverView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    GraphiteBackground::paint(painter, QRectF(rect()), this, IceSilver::canvas, true);
    // The panel's background is within a shade of a window behind it in the same scheme, and the desktop
    // draws no frame or shadow around a popup: its edge is drawn in the control edge, which stands out from
    // the canvas by 3:1 or more in either scheme.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::color(ControlLooks::edge, this), 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace drevan
