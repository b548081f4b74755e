#include "DrevanApp/FocusPage/FocusView.h"

#include "DrevanApp/Editors/GoalEditorSheet.h"
#include "DrevanApp/FocusPage/FocusHeaderDate.h"
#include "DrevanApp/FocusPage/GoalsColumn.h"
#include "DrevanApp/FocusPage/SecondaryGoalsSheet.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/PhaseRing.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanApp/TimerPanel/FocusPageTimer.h"
#include "DrevanApp/TimerPanel/FocusTimerControls.h"
#include "DrevanApp/TimerPanel/PanelWidgets.h"
#include "DrevanApp/TimerPanel/PopoverReadyView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace drevan {

// The wide arrangement's card behind the goals and the timer; in the narrow one it draws nothing.
class FocusCard final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool framed = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!framed) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = Theme::color(IceSilver::surface, this);
        fill.setAlphaF(0.55);
        painter.setBrush(fill);
        painter.setPen(QPen(Theme::color(IceSilver::outline, this), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// The timer pane padded by 20; in the narrow arrangement a card of its own, at most 340 wide.
class TimerCard final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool framed = false;

    // Centred in the narrow arrangement, the card gets its size hint's width: all of its 340 where there is
    // room.
    QSize sizeHint() const override {
        QSize hint = QWidget::sizeHint();
        if (framed) {
            hint.setWidth(std::max(hint.width(), static_cast<int>(kFocusTimerWidth)));
        }
        return hint;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!framed) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Theme::color(IceSilver::surface, this));
        painter.setPen(QPen(Theme::color(IceSilver::outline, this), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

namespace {

class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(IceSilver::outline, this));
    }
};

} // namespace

FocusView::FocusView(AppModel& model, const QLocale& locale, QWidget* parent)
    : QWidget(parent), model_(model), locale_(locale) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroller_ = new QScrollArea(this);
    makeContentScroller(scroller_);
    outer->addWidget(scroller_);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    centring_ = new QHBoxLayout(content);
    centring_->setContentsMargins(0, 0, 0, 0);
    auto* pageColumn = new QWidget(content);
    centring_->addWidget(pageColumn);
    auto* column = new QVBoxLayout(pageColumn);
    column->setContentsMargins(static_cast<int>(kFocusPagePadding), static_cast<int>(kFocusPagePadding),
                               static_cast<int>(kFocusPagePadding), static_cast<int>(kFocusPagePadding));
    column->setSpacing(static_cast<int>(kFocusPageSpacing));

    header_ = new QVBoxLayout;
    header_->setSpacing(5);
    header_->addWidget(new ThemedLabel(QStringLiteral("Today"), IceSilver::ink, 30, QFont::DemiBold));
    date_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::body);
    header_->addWidget(date_);
    column->addLayout(header_);

    card_ = new FocusCard(pageColumn);
    goals_ = new GoalsColumn(model_, card_);
    divider_ = new Divider(card_);
    timerCard_ = new TimerCard(card_);
    auto* timerPadding = new QVBoxLayout(timerCard_);
    const int padding = static_cast<int>(kFocusCardPadding);
    timerPadding->setContentsMargins(padding, padding, padding, padding);
    timer_ = new FocusPageTimer(model_, timerCard_);
    timerPadding->addWidget(timer_);
    // What the pane asks for changes with what it shows (the daily goal's header, a run, an error line).
    timer_->installEventFilter(this);
    timerPadding->addStretch(1);
    column->addWidget(card_);

    auto* footnote = new ThemedLabel(QStringLiteral("Estimates guide your day. They don\u2019t limit it."),
                                     IceSilver::secondaryInk, TypeScale::caption);
    footnote->setAlignment(Qt::AlignCenter);
    footnote->setWordWrap(true);
    footnote->setContentsMargins(0, 4, 0, 0);
    column->addWidget(footnote);
    column->addStretch(1);
    scroller_->setWidget(content);

    // A run started from a row goes on in the timer pane: the keyboard on the row's "Start" goes there.
    goals_->setRunControl([this] { return timer_->controls()->runControl(); });
    connect(goals_, &GoalsColumn::editRequested, this, &FocusView::editGoal);
    connect(goals_, &GoalsColumn::secondaryListRequested, this, &FocusView::showSecondaryList);
    connect(&model_, &AppModel::calendarKeyChanged, this, &FocusView::refreshDate);

    refreshDate();
    applyLayout(focusLayout(width(), height()));
}

FocusView::~FocusView() = default;

GoalEditorSheet* FocusView::goalEditor() const {
    return editor_;
}

SecondaryGoalsSheet* FocusView::secondarySheet() const {
    return secondary_;
}

QLabel* FocusView::dateLabel() const {
    return date_;
}

void FocusView::refreshDate() {
    date_->setText(focusHeaderDate(model_.now(), model_.timeZone(), locale_));
}

void FocusView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The page column is at most 1120 wide plus its padding, centred in what the scroll area shows.
    const int shown = scroller_->viewport()->width();
    const int widest = static_cast<int>(kFocusColumnMaxWidth + 2 * kFocusPagePadding);
    const int side = std::max(0, (shown - widest) / 2);
    centring_->setContentsMargins(side, 0, side, 0);
    applyLayout(focusLayout(width(), height()));
    fitTimerLater();
}

bool FocusView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == timer_ && event->type() == QEvent::LayoutRequest)
        fitTimerLater();
    return QWidget::eventFilter(watched, event);
}

void FocusView::fitTimerLater() {
    // Once the layouts in hand are done: a ring resized while they are laid out would leave the layouts above
    // it with the size it had.
    if (fitPending_)
        return;
    fitPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fitPending_ = false;
            fitTimer();
        },
        Qt::QueuedConnection);
}

void FocusView::fitTimer() {
    // On a low page the ring gives way, as in the tray panel, so that "Start focus" (or a run's buttons)
    // shows whole as the page opens; the goals below scroll.
    FocusTimerControls* controls = timer_->controls();
    const int paneWidth = static_cast<int>(kFocusTimerPaneWidth);
    const int asked =
        timer_->hasHeightForWidth() ? timer_->heightForWidth(paneWidth) : timer_->sizeHint().height();
    const int size = focusRingSize(height(), header_->sizeHint().height(), asked, controls->ringSize());
    if (size == controls->ringSize())
        return;
    controls->setRingSize(size);
    // The page is laid out again in one go, rather than a level of it a turn with the levels above holding
    // the pane's old height meanwhile.
    invalidateLayoutUpwards(controls->readyView());
    invalidateLayoutUpwards(controls->runningRing());
}

void FocusView::applyLayout(const FocusLayout& layout) {
    layout_ = layout;
    if (arrangedWide_ != layout.wide) {
        arrange(layout.wide);
    }
    goals_->setAvailableHeight(layout.columnHeight);
    card_->setMinimumHeight(layout.wide ? static_cast<int>(std::ceil(layout.cardMinHeight)) : 0);
}

void FocusView::arrange(bool wide) {
    arrangedWide_ = wide;
    // The widgets stay children of the card and keep showing while their layout is replaced, so the one timer
    // pane moves across without being hidden (hiding it would close its draft).
    delete card_->layout();
    card_->framed = wide;
    timerCard_->framed = !wide;
    divider_->setVisible(wide);
    const int timerWidth = static_cast<int>(kFocusTimerWidth);
    if (wide) {
        auto* row = new QHBoxLayout(card_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        goals_->setPadding(static_cast<int>(kFocusCardPadding));
        row->addWidget(goals_, 1);
        row->addWidget(divider_);
        timerCard_->setMinimumWidth(timerWidth);
        timerCard_->setMaximumWidth(timerWidth);
        row->addWidget(timerCard_);
    } else {
        auto* stack = new QVBoxLayout(card_);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(static_cast<int>(kFocusPageSpacing));
        timerCard_->setMinimumWidth(0);
        timerCard_->setMaximumWidth(timerWidth);
        stack->addWidget(timerCard_, 0, Qt::AlignHCenter);
        goals_->setPadding(0);
        stack->addWidget(goals_);
    }
    // Tab reads the card as it is drawn: the goals then the timer side by side, the timer first above them.
    chainInOrder(card_, wide ? std::vector<QWidget*>{goals_, timerCard_}
                             : std::vector<QWidget*>{timerCard_, goals_});
    card_->update();
    timerCard_->update();
    // The page's least width changed with the arrangement; the scroll area fits its content to the view
    // again now rather than keeping the wide arrangement's least width until the next resize.
    scroller_->widget()->layout()->invalidate();
}

void FocusView::startAfresh() {
    goals_->startAfresh();
    scroller_->verticalScrollBar()->setValue(0);
}

void FocusView::editGoal(const FocusGoal& goal) {
    if (editor_) {
        return;
    }
    auto* editor = new GoalEditorSheet(model_, goal, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor_ = editor;
    openSheet(editor);
}

void FocusView::showSecondaryList(SecondaryGoalList list) {
    if (secondary_) {
        return;
    }
    auto* sheet = new SecondaryGoalsSheet(model_, list, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    secondary_ = sheet;
    openSheet(sheet);
}

} // namespace drevan

#include "FocusView.moc"
