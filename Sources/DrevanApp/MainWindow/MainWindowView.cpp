#include "DrevanApp/MainWindow/MainWindowView.h"

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/LiveDescription.h"
#include "DrevanApp/Accessibility/SheetTitle.h"
#include "DrevanApp/Accessibility/TabList.h"
#include "DrevanApp/Accessibility/WindowTitle.h"
#include "DrevanApp/Insights/RankBadgeView.h"
#include "DrevanApp/MainWindow/MainWindowPresentation.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Pages/ArrivalFocus.h"
#include "DrevanApp/Pages/RevisitedPage.h"
#include "DrevanApp/Platform/Bundle.h"
#include "DrevanApp/Platform/Desktop.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/FocusBracketMark.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/GraphiteBackground.h"
#include "DrevanApp/Theme/LoadErrorPanel.h"
#include "DrevanApp/Theme/ShownText.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanApp/Updates/UpdateControls.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStackedLayout>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace drevan {

namespace {

// Whether keys now go into a field the user can type in, in any of the app's windows (a sheet too).
bool typingInField(const QWidget* focus) {
    return focus && focus->isEnabled() && focus->isVisible() && takesTyping(focus);
}

void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                     std::optional<QColor> outline = std::nullopt) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, fill);
    if (outline) {
        painter.setPen(QPen(*outline, 1));
        painter.drawPath(path);
    }
}

// A flat, full-width sidebar button: a symbol and a title, padded 12 on every side, clickable over its
// whole rectangle. Page rows are checkable and paint the selection behind a checked row.
class SidebarButton : public QAbstractButton {
public:
    SidebarButton(std::string_view symbol, const QString& title, QWidget* parent = nullptr)
        : QAbstractButton(parent), symbol_(symbol) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(labelFont());
        return {kPadding * 2 + kSymbolSize + kGap + metrics.horizontalAdvance(text()),
                kPadding * 2 + std::max(metrics.height(), kSymbolSize)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (isChecked())
            paintSelection(painter, this, rect(), 9);
        const QColor ink = Theme::color(IceSilver::ink, this);
        const int symbolTop = (height() - kSymbolSize) / 2;
        painter.drawPixmap(kPadding, symbolTop,
                           Symbols::pixmap(symbol_, ink, kSymbolSize, devicePixelRatioF()));
        painter.setFont(labelFont());
        painter.setPen(ink);
        painter.drawText(
            QRect(kPadding + kSymbolSize + kGap, 0, width() - kPadding * 2 - kSymbolSize - kGap, height()),
            Qt::AlignVCenter | Qt::AlignLeft, text());
    }

    QFont labelFont() const { return Theme::font(14, isChecked() ? QFont::DemiBold : QFont::Normal); }

    static constexpr int kPadding = 12;
    static constexpr int kSymbolSize = 16;
    static constexpr int kGap = 8;

private:
    std::string symbol_;
};

// Calls `then` each time the bridge to screen readers comes up, while it lives.
class AccessibilityComingUp final : public QObject, private QAccessible::ActivationObserver {
public:
    AccessibilityComingUp(QObject* parent, std::function<void()> then)
        : QObject(parent), then_(std::move(then)) {
        QAccessible::installActivationObserver(this);
    }
    ~AccessibilityComingUp() override { QAccessible::removeActivationObserver(this); }

private:
    void accessibilityActiveChanged(bool active) override {
        // After the app's own announcement of the window and its focus, which waits for the bridge's turn.
        if (active)
            QMetaObject::invokeMethod(
                this, [this] { then_(); }, Qt::QueuedConnection);
    }

    std::function<void()> then_;
};

} // namespace

// A page's row in the sidebar: a tab of the sidebar's list of pages, selected while its page shows.
class PageRow final : public SidebarButton, public TabChoice {
    Q_OBJECT
public:
    PageRow(MainDestination destination, QWidget* parent = nullptr)
        : SidebarButton(MainWindowPresentation::pageSymbol(destination),
                        MainWindowPresentation::pageTitle(destination), parent),
          destination_(destination) {
        setCheckable(true);
        // The model decides which row is checked; a click only asks for the page.
        setAutoExclusive(false);
    }
    MainDestination destination() const { return destination_; }

    void setSelected(bool selected) {
        if (isChecked() == selected)
            return;
        setChecked(selected);
        updateGeometry();
    }

protected:
    void nextCheckState() override {}

private:
    MainDestination destination_;
};

// A plain text button whose text starts on its leading edge, so it lines up with labels stacked above it (a
// tool button insets its text by the style's margins). The focus ring goes around it, in the space beside it.
class LeadingTextButton final : public QAbstractButton {
public:
    explicit LeadingTextButton(const QString& text) {
        setText(text);
        setFont(Theme::font(TypeScale::caption, QFont::DemiBold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().height() + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor ink = Theme::color(IceSilver::ink, this);
        if (isDown())
            ink.setAlphaF(0.45);
        painter.setFont(font());
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

class RunningCard final : public QWidget {
public:
    explicit RunningCard(QWidget* parent = nullptr) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(8);
        status_ = new ThemedLabel(QString(), IceSilver::ink, TypeScale::callout, QFont::Medium);
        goal_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::caption);
        goal_->setLineLimit(2);
        open_ = new LeadingTextButton(QStringLiteral("Open Focus"));
        // The card's lines are text the keyboard never reaches: "Open Focus" carries them, read as the
        // keyboard lands on it, the time as it is then.
        describeLive(open_, [this] {
            return MainWindowPresentation::runningCardDescription(
                status_->text(), goal_->isHidden() ? std::nullopt : std::optional<QString>(goal_->text()));
        });
        column->addWidget(status_);
        column->addWidget(goal_);
        column->addWidget(open_, 0, Qt::AlignLeft);
    }

    QAbstractButton* openButton() const { return open_; }

    void show(const QString& line, const std::optional<QString>& goal) {
        status_->setText(line);
        goal_->setVisible(goal.has_value());
        if (goal && goal_->text() != shownText(*goal))
            goal_->setText(shownText(*goal));
        setVisible(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        fillRoundedRect(painter, rect(), 10, Theme::color(IceSilver::surface, this));
    }

private:
    ThemedLabel* status_;
    ThemedLabel* goal_;
    LeadingTextButton* open_;
};

class RewardBanner final : public QWidget {
public:
    explicit RewardBanner(QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(12);
        badgeSlot_ = new QHBoxLayout;
        badgeSlot_->setContentsMargins(0, 0, 0, 0);
        message_ = new ThemedLabel(QString(), IceSilver::ink, TypeScale::callout);
        message_->setWordWrap(true);
        view_ = new QToolButton;
        view_->setText(QStringLiteral("View"));
        view_->setAutoRaise(true);
        view_->setFont(Theme::font(TypeScale::callout, QFont::DemiBold));
        view_->setAccessibleName(QStringLiteral("View discovery in Insights"));
        close_ = new QToolButton;
        close_->setAutoRaise(true);
        close_->setAccessibleName(QStringLiteral("Dismiss discovery"));
        close_->setIconSize(QSize(12, 12));
        close_->setContentsMargins(5, 5, 5, 5);
        row->addLayout(badgeSlot_);
        row->addWidget(message_, 1);
        row->addWidget(view_);
        row->addWidget(close_);
        setMaximumWidth(kMaximumWidth);
    }

    QToolButton* viewButton() const { return view_; }
    QToolButton* closeButton() const { return close_; }

    void show(const QString& message, std::optional<std::int64_t> rankIndex) {
        message_->setText(message);
        delete badge_;
        badge_ = nullptr;
        if (rankIndex) {
            badge_ = new RankBadgeView(static_cast<int>(*rankIndex), 28);
            badgeSlot_->addWidget(badge_);
        }
        close_->setIcon(Symbols::icon("xmark", Theme::color(IceSilver::ink, this), 12));
        setVisible(true);
    }

    static constexpr int kMaximumWidth = 430;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        fillRoundedRect(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12,
                        Theme::color(IceSilver::elevated, this), Theme::color(IceSilver::outline, this));
    }

private:
    QHBoxLayout* badgeSlot_;
    QPointer<RankBadgeView> badge_;
    ThemedLabel* message_;
    QToolButton* view_;
    QToolButton* close_;
};

namespace {

// The one-point line between the sidebar and the page.
class Divider final : public QWidget {
public:
    Divider() { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Theme::color(IceSilver::outline, this));
    }
};

QWidget* makeSidebar(QWidget* parent) {
    auto* sidebar = new GraphiteBackground(IceSilver::sidebar, false, parent);
    sidebar->setFixedWidth(MainWindowView::kSidebarWidth);
    return sidebar;
}

} // namespace

MainWindowView::MainWindowView(AppModel& model, PageFactory makePage, Links links, QWidget* parent)
    : QWidget(parent), model_(model), makePage_(std::move(makePage)), say_(std::move(links.say)) {
    auto* background = new GraphiteBackground(IceSilver::canvas, false, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    auto* content = new QHBoxLayout(background);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    QWidget* sidebar = makeSidebar(background);
    sidebar_ = sidebar;
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(kSidebarPadding, kSidebarPadding, kSidebarPadding, kSidebarPadding);
    column->setSpacing(24);

    auto* brand = new QHBoxLayout;
    brand->setContentsMargins(8, 20, 8, 0);
    brand->setSpacing(10);
    auto* mark = new FocusBracketMark(3);
    mark->setFixedSize(24, 24);
    brand->addWidget(mark);
    brand->addWidget(new ThemedLabel(QStringLiteral("tarnwick"), IceSilver::ink, 21, QFont::Medium));
    brand->addStretch();
    column->addLayout(brand);

    auto* navigation = new QVBoxLayout;
    navigation->setSpacing(5);
    auto* pages = new TabList(Qt::Vertical, 5);
    for (MainDestination destination : kAllMainDestinations) {
        auto* row = new PageRow(destination);
        connect(row, &QAbstractButton::clicked, this, [this, destination] {
            // Chosen in the list (a click, an arrow, a screen reader's Press), the page leaves the focus on
            // its row, where the user goes on choosing.
            const QScopedValueRollback<bool> inList(choosingInList_, true);
            model_.setDestination(destination);
        });
        pages->addTab(row);
        rows_.push_back(row);
    }
    navigation->addWidget(pages);
    if (links.feedback && links.open) {
        auto* feedback = new SidebarButton("bubble.left.and.bubble.right", QStringLiteral("Feedback"));
        feedback->setToolTip(QStringLiteral("Share ideas or report a bug in your browser"));
        feedback->setAccessibleDescription(
            QStringLiteral("Opens the tarnwick feedback portal in your default browser"));
        connect(feedback, &QAbstractButton::clicked, this,
                [url = *links.feedback, open = links.open] { open(url); });
        navigation->addWidget(feedback);
    }
    column->addLayout(navigation);
    column->addStretch(1);

    card_ = new RunningCard;
    card_->setVisible(false);
    connect(card_->openButton(), &QAbstractButton::clicked, this,
            [this] { model_.setDestination(MainDestination::focus); });
    column->addWidget(card_);

    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(kSidebarFooterInset, 0, kSidebarFooterInset, 0);
    footer->setSpacing(12);
    // The compact update row at the sidebar's small size; no room is left while it has nothing to show.
    updates_ = new UpdateControls(model_.updates(), false, true, true);
    updates_->setVisible(!updates_->presentation().empty());
    connect(updates_, &UpdateControls::refreshed, this, [this](bool empty) { updates_->setVisible(!empty); });
    footer->addWidget(updates_);
    footer->addWidget(new ThemedLabel(QStringLiteral("This computer · Local data"), IceSilver::secondaryInk,
                                      TypeScale::caption2));
    column->addLayout(footer);

    content->addWidget(sidebar);
    content->addWidget(new Divider);

    auto* detailHost = new QWidget;
    detailHost_ = detailHost;
    readShownChildrenOnly(detailHost);
    detail_ = new QStackedLayout(detailHost);
    errorPanel_ = new LoadErrorPanel(LoadErrorPanel::Placement::mainWindow);
    connect(errorPanel_, &LoadErrorPanel::retryRequested, this, &MainWindowView::retryStorage);
    accessibilityWatch_ = new AccessibilityComingUp(this, [this] {
        if (errorUntold_)
            tellStorageError();
    });
    detail_->addWidget(errorPanel_);
    content->addWidget(detailHost, 1);

    banner_ = new RewardBanner(this);
    banner_->setVisible(false);
    connect(banner_->viewButton(), &QToolButton::clicked, this, [this] { model_.openRewardInsights(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (const std::optional<WindowRegion> region = regionOf(now))
            regionFocus_[static_cast<std::size_t>(*region)] = now;
        model_.holdRewardBanner(now && banner_->isAncestorOf(now));
        // The hand-off from the hidden banner to the row is done once the keyboard is in the window again.
        if (now && now->window() == window() && !banner_->isAncestorOf(now)) {
            banner_->viewButton()->setFocusProxy(nullptr);
            banner_->closeButton()->setFocusProxy(nullptr);
        }
    });
    connect(banner_->closeButton(), &QToolButton::clicked, this, [this] { model_.dismissReward(); });

    connect(&model_, &AppModel::destinationChanged, this, [this] {
        showDestination();
        showRunningCard();
    });
    connect(&model_, &AppModel::storageErrorChanged, this, &MainWindowView::showStorageError);
    connect(&model_, &AppModel::lastErrorChanged, this, &MainWindowView::showLastError);
    connect(&model_, &AppModel::rewardMessageChanged, this, &MainWindowView::showReward);
    connect(&model_, &AppModel::rewardRankIndexChanged, this, &MainWindowView::showReward);
    // The card is the only part of the window that follows the clock.
    connect(&model_, &AppModel::timerStatusChanged, this, &MainWindowView::showRunningCard);

    // F6 reaches the window's regions from anywhere in it, typing in a field too, which has no use for F6.
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this,
            [this] { moveToRegion(false); });
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this), &QShortcut::activated, this,
            [this] { moveToRegion(true); });

    showDestination();
    showStorageError();
    showRunningCard();
    showReward();
    showLastError();
}

MainWindowView::~MainWindowView() = default;

MainWindowView::Links MainWindowView::Links::from(const Bundle& bundle, Desktop& desktop) {
    Links links;
    if (auto address = bundle.feedbackAddress())
        links.feedback = QUrl(*address);
    links.open = [&desktop](const QUrl& url) { desktop.openUrl(url); };
    return links;
}

QWidget* MainWindowView::currentPage() const {
    return detail_->currentWidget() == errorPanel_ ? nullptr : page_.data();
}

QMessageBox* MainWindowView::alert() const {
    return alert_;
}

void MainWindowView::showDestination() {
    const MainDestination destination = model_.destination();
    PageRow* selected = nullptr;
    for (PageRow* row : rows_) {
        row->setSelected(row->destination() == destination);
        if (row->isChecked())
            selected = row;
    }
    // A hand-off from the hidden banner waiting for the keyboard's return goes to the row chosen now.
    if (selected && banner_->viewButton()->focusProxy()) {
        banner_->viewButton()->setFocusProxy(selected);
        banner_->closeButton()->setFocusProxy(selected);
    }
    QWidget* const leaving = page_;
    QPointer<QWidget>& page = pages_[static_cast<std::size_t>(destination)];
    if (!page) {
        page = makePage_(destination);
        detail_->addWidget(page);
        if (!banner_->isHidden())
            chainBannerLast();
    } else if (auto* revisited = dynamic_cast<RevisitedPage*>(page.data()); revisited && page != leaving) {
        revisited->startAfresh();
    }
    if (leaving != page) {
        if (leaving) {
            // Sheets go with the page that opened them, as they would with a page built anew at every visit.
            for (QDialog* sheet : leaving->findChildren<QDialog*>())
                if (sheet->isVisible())
                    sheet->reject();
            // The focus leaves the page before it hides: hidden with the focus in it, the page would hand the
            // focus on to whatever comes next in the window, and a screen reader would read that first.
            if (QWidget* focus = QApplication::focusWidget();
                focus && leaving->isAncestorOf(focus) && selected)
                selected->setFocus(Qt::OtherFocusReason);
        }
        page_ = page;
        regionFocus_[static_cast<std::size_t>(WindowRegion::page)].clear();
        showStorageError();
    }
    // The focus goes with the selection, whatever changed the page (a shortcut, the tray, a link, the list of
    // pages): left on the row of the page before, it would make the old page look current and a screen reader
    // would name it. A page chosen elsewhere than in the list may take it itself. In a window not active it
    // waits there.
    QWidget* arrival = nullptr;
    if (const auto* arriving = dynamic_cast<const ArrivalFocus*>(page_.data());
        arriving && currentPage() && !choosingInList_)
        arrival = arriving->arrivalFocus();
    if (arrival)
        arrival->setFocus(Qt::OtherFocusReason);
    else if (selected)
        selected->setFocus(Qt::OtherFocusReason);
}

void MainWindowView::showStorageError() {
    QWidget* const focus = QApplication::focusWidget();
    const bool focusInPanel = focus && errorPanel_->isAncestorOf(focus);
    // Hidden with the focus, "Try again" would hand it to the next control of the window, told to screen
    // readers on the way to the page.
    if (focusInPanel && !model_.storageError())
        focus->clearFocus();
    {
        const PageSwap swap(detail_->parentWidget());
        const auto& message = model_.storageError();
        if (message) {
            errorPanel_->setMessage(*message);
            detail_->setCurrentWidget(errorPanel_);
        } else if (page_) {
            detail_->setCurrentWidget(page_);
        }
    }
    const auto& message = model_.storageError();
    if (!message) {
        toldError_.reset();
        errorUntold_ = false;
        // "Try again" that loaded the store is heard as the keyboard goes on into the page that took the
        // panel's place; left to the hidden button, it went to whatever control came next, or nowhere.
        if (focusInPanel && page_ && currentPage())
            if (QWidget* landing = landingIn(WindowRegion::page))
                landing->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A failure is told once as it shows, not again as another page is chosen behind the panel; "Try again"
    // tells its own.
    if (message != toldError_ && !retrying_)
        tellStorageError();
}

void MainWindowView::retryStorage() {
    {
        const QScopedValueRollback retrying(retrying_, true);
        model_.retryStorage();
    }
    // A retry that failed again, for the same reason or another, says so: the panel looks the same after it.
    if (model_.storageError())
        tellStorageError();
}

void MainWindowView::tellStorageError() {
    const auto& message = model_.storageError();
    if (!message) {
        errorUntold_ = false;
        return;
    }
    toldError_ = *message;
    // Said before the window is active it would be read over by the window's own name and focus; said before
    // the bridge to screen readers is up, it reached no one, and is said again as the bridge comes up.
    errorUntold_ = !isActiveWindow() || !QAccessible::isActive();
    if (isActiveWindow())
        errorPanel_->tell(MainWindowPresentation::storageFailureNotice(*message));
}

bool MainWindowView::event(QEvent* event) {
    // The window's activation, which reaches the widgets inside it as this, not as a change of their own.
    if (event->type() == QEvent::WindowActivate && errorUntold_)
        tellStorageError();
    return QWidget::event(event);
}

void MainWindowView::showRunningCard() {
    const bool running = model_.timerStatus().state == TimerRunState::running;
    updates_->setRunning(running);
    if (!MainWindowPresentation::showsRunningCard(running, model_.destination())) {
        card_->setVisible(false);
        return;
    }
    card_->show(MainWindowPresentation::runningCardLine(model_.remainingSeconds(), model_.phase()),
                model_.currentGoalTitle());
}

void MainWindowView::showLastError() {
    const auto& message = model_.lastError();
    if (!message) {
        if (alert_)
            alert_->close();
        return;
    }
    if (alert_) {
        alert_->setText(*message);
        return;
    }
    alert_ = new QMessageBox(QMessageBox::NoIcon, QString(), *message, QMessageBox::Ok, this);
    titleSheet(*alert_, kAppName);
    alert_->setAttribute(Qt::WA_DeleteOnClose);
    // OK, Escape or closing the window: every way out clears the error.
    connect(alert_, &QMessageBox::finished, this, [this] {
        if (model_.lastError())
            model_.setLastError(std::nullopt);
    });
    const QPointer<QWidget> typing = QApplication::focusWidget();
    if (!typingInField(typing)) {
        alert_->open();
        return;
    }
    // Most of these errors come from no key the user pressed (the timer retrying a run it cannot record
    // yet). An alert that took the keyboard now would swallow what is being typed, and the Return meant for
    // the field would dismiss it: it shows beside the field, which keeps the keys (and the window its
    // activation, also where the platform activates every window it shows).
    alert_->setWindowModality(Qt::NonModal);
    alert_->setAttribute(Qt::WA_ShowWithoutActivating);
    alert_->show();
    // Queued behind the alert's own activation where the platform makes one, so this one wins.
    typing->activateWindow();
    if (!typing->hasFocus())
        typing->setFocus(Qt::OtherFocusReason);
}

void MainWindowView::showReward() {
    const auto& message = model_.rewardMessage();
    if (!message) {
        // The keyboard on the banner as it goes stays in the window, on the row of the page shown, and so does
        // the focus the window keeps for its return while the keyboard is away: left on a button hidden, the
        // keyboard would come back onto nothing a screen reader can name, from which Tab goes nowhere.
        if (QWidget* kept = focusWidget(); kept && banner_->isAncestorOf(kept)) {
            PageRow* selected = nullptr;
            for (PageRow* row : rows_)
                if (row->isChecked())
                    selected = row;
            const QWidget* keyboard = QApplication::focusWidget();
            if (selected && ((keyboard && banner_->isAncestorOf(keyboard)) || !isActiveWindow())) {
                // Where the window is not active, the row is only kept for the keyboard's return.
                selected->setFocus(Qt::OtherFocusReason);
            } else if (selected) {
                // The keyboard is in a popup of the app's own (the tray's panel), for which the window stays
                // active: the row taking the focus now would take the keyboard from it. As the popup closes,
                // the window's kept focus is given back to the button, which passes it on to the row.
                banner_->viewButton()->setFocusProxy(selected);
                banner_->closeButton()->setFocusProxy(selected);
            }
        }
        banner_->setVisible(false);
        placeBanner();
        regionFocus_[static_cast<std::size_t>(WindowRegion::banner)].clear();
        rewardSaid_.reset();
        return;
    }
    banner_->viewButton()->setFocusProxy(nullptr);
    banner_->closeButton()->setFocusProxy(nullptr);
    banner_->show(*message, model_.rewardRankIndex());
    banner_->raise();
    placeBanner();
    chainBannerLast();
    // Said once as it shows, in its own words; a sighted user reads it wherever the keyboard is.
    if (say_ && isVisible() && rewardSaid_ != *message) {
        rewardSaid_ = *message;
        say_(*message);
    }
}

void MainWindowView::chainBannerLast() {
    // The banner's buttons come last in the window's Tab order, as the banner comes last in reading order:
    // Shift+Tab from the list of pages, where the keyboard mostly is, reaches them while it shows. A page
    // built meanwhile joins the order at its end, after them.
    // What the keyboard never stops on is passed over (a widget made later, such as the focus ring, may end
    // the order): the order is not changed after such a widget.
    QWidget* last = window()->previousInFocusChain();
    while (last != window() && last->focusPolicy() == Qt::NoFocus)
        last = last->previousInFocusChain();
    if (last == banner_->closeButton())
        return;
    while (last == banner_->viewButton() || last == banner_->closeButton() ||
           (last != window() && last->focusPolicy() == Qt::NoFocus))
        last = last->previousInFocusChain();
    QWidget::setTabOrder(last, banner_->viewButton());
    QWidget::setTabOrder(banner_->viewButton(), banner_->closeButton());
}

std::optional<WindowRegion> MainWindowView::regionOf(const QWidget* widget) const {
    if (!widget)
        return std::nullopt;
    if (sidebar_->isAncestorOf(widget))
        return WindowRegion::sidebar;
    if (detailHost_->isAncestorOf(widget))
        return WindowRegion::page;
    if (banner_->isAncestorOf(widget))
        return WindowRegion::banner;
    return std::nullopt;
}

QWidget* MainWindowView::landingIn(WindowRegion region) const {
    QWidget* area = region == WindowRegion::sidebar ? sidebar_
                    : region == WindowRegion::page  ? detailHost_
                                                    : static_cast<QWidget*>(banner_);
    if (area->isHidden())
        return nullptr;
    QWidget* last = regionFocus_[static_cast<std::size_t>(region)];
    if (last && area->isAncestorOf(last) && last->isVisibleTo(area) && last->isEnabled() &&
        (last->focusPolicy() & Qt::TabFocus))
        return last;
    return firstControl(area);
}

void MainWindowView::moveToRegion(bool backwards) {
    std::vector<WindowRegion> open;
    for (const WindowRegion region : {WindowRegion::sidebar, WindowRegion::page, WindowRegion::banner})
        if (landingIn(region))
            open.push_back(region);
    const std::optional<WindowRegion> to =
        MainWindowPresentation::nextRegion(regionOf(window()->focusWidget()), backwards, open);
    if (!to)
        return;
    QWidget* landing = landingIn(*to);
    // As a shortcut's: a field reached so has its text selected, as by Tab. The focus, wherever it lands, is
    // scrolled into view by the app's one rule for that (FocusInView.h).
    landing->setFocus(Qt::ShortcutFocusReason);
}

void MainWindowView::placeBanner() {
    // isHidden, not isVisible: the banner is placed before the window first shows.
    if (banner_->isHidden()) {
        detailHost_->setContentsMargins(0, 0, 0, 0);
        return;
    }
    constexpr int margin = 20;
    const int width = std::min(RewardBanner::kMaximumWidth, this->width() - 2 * margin);
    const int height =
        banner_->heightForWidth(width) > 0 ? banner_->heightForWidth(width) : banner_->sizeHint().height();
    banner_->setGeometry(this->width() - margin - width, this->height() - margin - height, width, height);
    // The page ends above the banner while it shows: laid over the page's foot, it hid what is there (the
    // Sessions page's counts and export, the Focus page's note, its timer's buttons on a low window). The
    // page scrolls or gives way as it does in a lower window. The sidebar is never under it: the window is
    // always wider than the banner and the sidebar together.
    detailHost_->setContentsMargins(0, 0, 0, margin + height);
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBanner();
}

} // namespace drevan

#include "MainWindowView.moc"
