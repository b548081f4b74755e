#include "DrevanApp/FocusPage/GoalRow.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/FocusPage/FocusPageWidgets.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/ProjectLabelView.h"
#include "DrevanApp/Theme/ShownText.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QAccessible>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace drevan {

// The title block: the title on up to two lines, the project and, on carried-over rows, the planned day. A
// button over its whole area that selects the goal. One goal at a time is the one the next run is for, so
// screen readers hear a radio button, checked while its goal is the one shown as chosen.
class TitleBlock final : public QAbstractButton, public ExclusiveChoice {
    Q_OBJECT
public:
    explicit TitleBlock(QWidget* parent) : QAbstractButton(parent) {
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(5);
        // The row is as tall as its tallest control: the lines sit on its centre line whatever they hold.
        stack->addStretch(1);
        title = new TwoLineText(14, QFont::Medium, IceSilver::ink, this);
        stack->addWidget(title);
        project = new ProjectLabelView(std::nullopt, std::nullopt, this);
        project->setAttribute(Qt::WA_TransparentForMouseEvents);
        project->hide();
        stack->addWidget(project, 0, Qt::AlignLeft);
        plannedDay =
            new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::caption2, QFont::Normal, this);
        plannedDay->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inside a button a label would take the button's text colour.
        plannedDay->setForegroundRole(QPalette::WindowText);
        plannedDay->hide();
        stack->addWidget(plannedDay);
        stack->addStretch(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

    bool isChosen() const override { return selected; }
    void choose() override { click(); }

    bool selected = false;
    TwoLineText* title;
    ProjectLabelView* project;
    ThemedLabel* plannedDay;

protected:
    // The focus ring goes around the block, in the spacing beside it, so it never crosses the title's first
    // letter.
    void paintEvent(QPaintEvent*) override {}
};

// The status column: "Start", the run's state or nothing, one at a time. Its size is the same whichever it
// holds and it has no layout of its own, so that what it shows can change, as it does in every row when a run
// starts or ends, without the row, the list or the page being laid out again.
class StatusCell final : public QWidget {
    Q_OBJECT
public:
    StatusCell(PlainTextButton* start, ThemedLabel* text, QWidget* parent)
        : QWidget(parent), start_(start), text_(text) {
        start_->setParent(this);
        text_->setParent(this);
        start_->hide();
        text_->hide();
    }

    QSize sizeHint() const override {
        return {minimumWidth(), std::max(start_->sizeHint().height(), text_->fontMetrics().height())};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        const QSize button = start_->sizeHint();
        start_->setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignRight | Qt::AlignVCenter,
                                                button.boundedTo(size()), rect()));
        text_->setGeometry(rect());
    }

private:
    PlainTextButton* start_;
    ThemedLabel* text_;
};

GoalRow::GoalRow(AppModel& model, GoalRowKind kind, QWidget* parent)
    : QWidget(parent), model_(model), kind_(kind) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kHorizontalPadding, 15, kHorizontalPadding, 15);
    row->setSpacing(10);

    if (kind_ == GoalRowKind::current) {
        handle_ = new DragHandle(this);
        row->addWidget(handle_);
        connect(handle_, &DragHandle::dragMoved, this,
                [this](QPoint at) { emit handleDragged(goal_.id, at); });
        connect(handle_, &DragHandle::dragEnded, this,
                [this](QPoint at) { emit handleDropped(goal_.id, at); });
        setToolTip(QStringLiteral("Drag the handle to reorder. Right-click for Move up or Move down."));
    }

    checkbox_ = new QCheckBox(this);
    checkbox_->setCursor(Qt::PointingHandCursor);
    row->addWidget(checkbox_);
    connect(checkbox_, &QCheckBox::toggled, this, [this](bool checked) {
        // A copy: the change may reload the goals and with them this row.
        const FocusGoal goal = goal_;
        emit doneChangeRequested(goal, checked);
    });

    title_ = new TitleBlock(this);
    row->addWidget(title_, 1);
    connect(title_, &QAbstractButton::clicked, this, [this] {
        if (!model_.timerStatus().isRunning() && !goal_.isDone()) {
            model_.selectGoal(goal_);
        }
    });

    count_ = new ThemedLabel(QString(), IceSilver::secondaryInk, 14);
    count_->setParent(this);
    count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count_->setFixedWidth(kCountWidth);
    row->addWidget(count_);

    start_ = new PlainTextButton(QStringLiteral("Start"), TypeScale::callout, IceSilver::ink);
    statusText_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::caption2);
    statusText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status_ = new StatusCell(start_, statusText_, this);
    status_->setFixedWidth(kStatusWidth);
    row->addWidget(status_);
    connect(start_, &QAbstractButton::clicked, this, [this] { model_.startGoal(goal_); });
}

GoalRow::~GoalRow() = default;

QAbstractButton* GoalRow::titleButton() const {
    return title_;
}

QAbstractButton* GoalRow::startButton() const {
    return start_;
}

QLabel* GoalRow::statusLabel() const {
    return statusText_;
}

QWidget* GoalRow::sameControlAs(const GoalRow& other, const QWidget* control) const {
    if (control == other.checkbox_)
        return checkbox_;
    if (control == other.title_)
        return title_;
    if (control == other.start_)
        return start_;
    if (control && control == other.handle_)
        return handle_;
    return nullptr;
}

std::vector<QWidget*> GoalRow::controls() const {
    return {checkbox_, title_, start_};
}

void GoalRow::setReachedByTab(bool reached) {
    checkbox_->setFocusPolicy(reached ? Qt::StrongFocus : Qt::ClickFocus);
    title_->setFocusPolicy(reached ? Qt::TabFocus : Qt::NoFocus);
    start_->setFocusPolicy(reached ? Qt::TabFocus : Qt::NoFocus);
}

void GoalRow::setGoal(const FocusGoal& goal, const GoalRowPresentation& presentation,
                      std::optional<FocusProject> project) {
    goal_ = goal;
    const bool repaint =
        presentation.selected != presentation_.selected || presentation.done != presentation_.done;
    presentation_ = presentation;

    if (handle_) {
        handle_->setAccessibleName(presentation.handleAccessibleName);
    }
    {
        const QSignalBlocker blocker(checkbox_);
        checkbox_->setChecked(presentation.done);
    }
    checkbox_->setAccessibleName(presentation.checkboxAccessibleName);

    title_->title->setText(shownText(QString::fromStdString(goal.title)));
    title_->title->setStruckThrough(presentation.done);
    title_->title->setColor(presentation.done ? IceSilver::secondaryInk : IceSilver::ink);
    title_->project->setVisible(project.has_value());
    if (project) {
        title_->project->setProject(project, std::nullopt);
    }
    title_->plannedDay->setVisible(presentation.plannedDay.has_value());
    title_->plannedDay->setText(presentation.plannedDay.value_or(QString()));
    title_->setAccessibleName(presentation.titleAccessibleName);
    title_->setEnabled(presentation.titleEnabled);
    if (title_->selected != presentation.selected) {
        title_->selected = presentation.selected;
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(title_, changed);
        QAccessible::updateAccessibility(&event);
    }

    count_->setText(presentation.countText);
    count_->setAccessibleName(presentation.countAccessibleName);

    start_->setAccessibleName(presentation.startAccessibleName);
    statusText_->setText(presentation.statusText);
    const bool showsText =
        presentation.status == GoalRowStatus::focusing || presentation.status == GoalRowStatus::onBreak;
    // Only what changed shows or hides: a run's start or end swaps the column in every row at once.
    start_->setVisible(presentation.status == GoalRowStatus::start);
    statusText_->setVisible(showsText);
    // "On a break" is wider than the status column: like text that overflows its frame, it takes the room
    // from the count column's empty leading side, so both keep their trailing edges.
    const int needed =
        showsText ? statusText_->fontMetrics().horizontalAdvance(presentation.statusText) + 2 : 0;
    const int overflow = std::max(0, needed - kStatusWidth);
    status_->setFixedWidth(kStatusWidth + overflow);
    count_->setFixedWidth(kCountWidth - overflow);
    if (repaint) {
        update();
    }
}

void GoalRow::setDropTarget(bool target) {
    if (target == dropTarget_) {
        return;
    }
    dropTarget_ = target;
    update();
}

void GoalRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(Theme::color(presentation_.selected ? IceSilver::selection : IceSilver::surface, this));
    painter.setPen(
        QPen(Theme::color(presentation_.selected ? IceSilver::secondaryInk : IceSilver::outline, this), 1));
    painter.drawRoundedRect(card, 10, 10);
    if (dropTarget_) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::color(IceSilver::ink, this), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
}

std::unique_ptr<QMenu> GoalRow::makeContextMenu() {
    auto menu = std::make_unique<QMenu>();
    for (const GoalMenuEntry entry : presentation_.menu) {
        QAction* action = menu->addAction(goalMenuEntryTitle(entry));
        connect(action, &QAction::triggered, this, [this, entry] { run(entry); });
    }
    return menu;
}

void GoalRow::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = makeContextMenu();
    menu->exec(event->globalPos());
}

void GoalRow::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 is the desktops' other context-menu key, for keyboards without a Menu key, and Qt maps only
    // the Menu key: it opens the menu here too, under the row's focused control.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        const QWidget* focused = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : this;
        const QPoint corner = focused->mapTo(this, focused->rect().bottomLeft());
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, corner, mapToGlobal(corner));
        contextMenuEvent(&menuEvent);
        return;
    }
    QWidget::keyPressEvent(event);
}

void GoalRow::run(GoalMenuEntry entry) {
    // A copy: the action may reload the goals and with them this row.
    const FocusGoal goal = goal_;
    switch (entry) {
    case GoalMenuEntry::start:
        model_.startGoal(goal);
        break;
    case GoalMenuEntry::editGoal:
        emit editRequested(goal);
        break;
    case GoalMenuEntry::moveUp:
        emit moveUpRequested(goal.id);
        break;
    case GoalMenuEntry::moveDown:
        emit moveDownRequested(goal.id);
        break;
    case GoalMenuEntry::markDone:
        emit doneChangeRequested(goal, true);
        break;
    case GoalMenuEntry::reopen:
        emit doneChangeRequested(goal, false);
        break;
    case GoalMenuEntry::bringToToday:
        model_.bringGoalToToday(goal);
        break;
    case GoalMenuEntry::archiveGoal:
        model_.archiveGoal(goal);
        break;
    }
}

} // namespace drevan

#include "GoalRow.moc"
