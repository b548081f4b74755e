#include "DrevanApp/FocusPage/SecondaryGoalsSheet.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/SheetTitle.h"
#include "DrevanApp/Editors/GoalEditorSheet.h"
#include "DrevanApp/FocusPage/FocusPageWidgets.h"
#include "DrevanApp/FocusPage/GoalRowPresentation.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Model/GoalChangeWords.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/ShownText.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <unordered_map>

namespace drevan {

// ---- SecondaryGoalRow ----

SecondaryGoalRow::SecondaryGoalRow(SecondaryGoalList kind, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    auto* text = new QVBoxLayout;
    text->setSpacing(5);
    title_ = new TwoLineText(TypeScale::body, QFont::Normal, IceSilver::ink, this);
    text->addWidget(title_);
    sessions_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::caption);
    // The sessions belong to their goal: left a label of nothing, every row's count was read as the sheet
    // opened, in place of what the sheet holds.
    readAsValue(sessions_, this);
    text->addWidget(sessions_);
    row->addLayout(text, 1);

    auto* action = new QPushButton(
        kind == SecondaryGoalList::archived ? QStringLiteral("Restore") : QStringLiteral("Reopen"), this);
    action->setAutoDefault(false);
    action_ = action;
    row->addWidget(action_);
    if (kind == SecondaryGoalList::archived) {
        connect(action_, &QAbstractButton::clicked, this, [this] { emit restoreRequested(goal_); });
        return;
    }
    connect(action_, &QAbstractButton::clicked, this, [this] { emit reopenRequested(goal_); });
    more_ = new EllipsisMenuButton(this);
    more_->setAccessibleName(QStringLiteral("More options"));
    auto* menu = new QMenu(more_);
    connect(menu->addAction(QStringLiteral("Edit goal")), &QAction::triggered, this,
            [this] { emit editRequested(goal_); });
    connect(menu->addAction(QStringLiteral("Archive goal")), &QAction::triggered, this,
            [this] { emit archiveRequested(goal_); });
    more_->setMenu(menu);
    row->addWidget(more_);
}

void SecondaryGoalRow::setGoal(const FocusGoal& goal, const QString& sessions) {
    goal_ = goal;
    const QString title = shownText(QString::fromStdString(goal.title));
    title_->setText(title);
    sessions_->setText(sessions);
    // The row and its buttons say which goal they belong to; a button alone reads only "Reopen". The action,
    // where the keyboard lands in the row, says the sessions too.
    setAccessibleName(title);
    action_->setAccessibleDescription(secondaryGoalDescription(title, sessions));
    if (more_)
        more_->setAccessibleDescription(title);
}

void SecondaryGoalRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(IceSilver::surface, this));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

// ---- SecondaryGoalsSheet ----

SecondaryGoalsSheet::SecondaryGoalsSheet(AppModel& model, SecondaryGoalList kind, QWidget* parent)
    : QDialog(parent), model_(model), kind_(kind) {
    setWindowModality(Qt::WindowModal);
    titleSheet(*this, secondaryGoalListTitle(kind));
    setFixedWidth(kWidth);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(16);
    stack->setSizeConstraint(QLayout::SetFixedSize);

    auto* header = new QHBoxLayout;
    header->addWidget(
        new ThemedLabel(secondaryGoalListTitle(kind), IceSilver::ink, TypeScale::title2, QFont::Bold));
    header->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    // Not the default button, nor one a dialog makes default when it shows: Return pressed to act on a row
    // must not close the list. Escape rejects the dialog, which closes it the same way.
    done->setAutoDefault(false);
    done_ = done;
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(done);
    stack->addLayout(header);

    empty_ = new ThemedLabel(QStringLiteral("No goals here."), IceSilver::secondaryInk, TypeScale::body);
    empty_->setContentsMargins(0, 24, 0, 24);
    stack->addWidget(empty_);

    scroller_ = new QScrollArea(this);
    makeContentScroller(scroller_);
    scroller_->setFixedWidth(kWidth - 48);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    rowsLayout_ = new QVBoxLayout(content_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(10);
    rowsLayout_->addStretch(1);
    scroller_->setWidget(content_);
    stack->addWidget(scroller_);
    connect(scroller_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= scroller_->verticalScrollBar()->maximum() - 200) {
            showMore();
        }
    });

    notice_ = new SpokenNotice(this);

    connect(&model_, &AppModel::goalsChanged, this, &SecondaryGoalsSheet::reload);
    connect(&model_, &AppModel::goalSessionCountsChanged, this, &SecondaryGoalsSheet::reload);
    reload();
    // The sheet opens on its first goal, heard after the sheet's title and how many goals it holds; with
    // none, on "Done". Left to the window's first control, it opened on "Done" or on nothing a screen reader
    // was told of.
    if (!rows_.empty())
        rows_.front()->actionButton()->setFocus(Qt::OtherFocusReason);
    else
        done_->setFocus(Qt::OtherFocusReason);
}

SecondaryGoalsSheet::~SecondaryGoalsSheet() = default;

GoalEditorSheet* SecondaryGoalsSheet::editor() const {
    return editor_;
}

std::vector<SecondaryGoalRow*> SecondaryGoalsSheet::rows() const {
    return rows_;
}

SecondaryGoalRow* SecondaryGoalsSheet::makeRow() {
    auto* row = new SecondaryGoalRow(kind_, content_);
    connect(row, &SecondaryGoalRow::restoreRequested, this, [this](const FocusGoal& g) {
        model_.restoreGoal(g);
        tellLeft(g, GoalLeftList::restored);
    });
    connect(row, &SecondaryGoalRow::reopenRequested, this, [this](const FocusGoal& g) {
        model_.setGoalDone(g, false);
        tellLeft(g, GoalLeftList::reopened);
    });
    connect(row, &SecondaryGoalRow::archiveRequested, this, [this](const FocusGoal& g) {
        model_.archiveGoal(g);
        tellLeft(g, GoalLeftList::archived);
    });
    connect(row, &SecondaryGoalRow::editRequested, this, &SecondaryGoalsSheet::editGoal);
    return row;
}

void SecondaryGoalsSheet::tellLeft(const FocusGoal& goal, GoalLeftList how) {
    // Only a change the store made: one it refused leaves the model's planning error, which the page shows.
    if (model_.planningError())
        return;
    // After the focus has gone on to the row that took its place, which Orca would otherwise read over it.
    notice_->tellOnceSettled(goalLeftListNotice(shownText(QString::fromStdString(goal.title)), how));
}

void SecondaryGoalsSheet::fill(SecondaryGoalRow& row, const FocusGoal& goal) {
    const auto& counts = model_.goalSessionCounts();
    const auto count = counts.find(goal.id);
    row.setGoal(goal, goalCountText(goal, count == counts.end() ? 0 : count->second));
}

void SecondaryGoalsSheet::reload() {
    goals_ = secondaryGoals(model_.goals(), kind_);
    empty_->setVisible(goals_.empty());
    setAccessibleDescription(secondaryGoalsSummary(goals_.size()));
    // As many rows as were shown before, at least one batch.
    const std::size_t wanted = std::min(goals_.size(), std::max<std::size_t>(rows_.size(), kBatch));
    std::unordered_map<UUID, SecondaryGoalRow*> kept;
    for (SecondaryGoalRow* row : rows_) {
        kept.emplace(row->goal().id, row);
        rowsLayout_->removeWidget(row);
    }
    std::vector<SecondaryGoalRow*> next;
    for (std::size_t i = 0; i < wanted; ++i) {
        SecondaryGoalRow* row = nullptr;
        if (const auto found = kept.find(goals_[i].id); found != kept.end()) {
            row = found->second;
            kept.erase(found);
        } else {
            row = makeRow();
        }
        fill(*row, goals_[i]);
        rowsLayout_->insertWidget(static_cast<int>(i), row);
        row->show();
        next.push_back(row);
    }
    for (auto& [id, gone] : kept) {
        // The row may be the sender of the change that removed it.
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    // Tab follows the rows in their new order.
    chainInOrder(content_, std::vector<QWidget*>(next.begin(), next.end()));
    rows_ = std::move(next);
    sizeList();
}

void SecondaryGoalsSheet::showMore() {
    if (rows_.size() >= goals_.size()) {
        return;
    }
    const std::size_t end = std::min(goals_.size(), rows_.size() + kBatch);
    for (std::size_t i = rows_.size(); i < end; ++i) {
        SecondaryGoalRow* row = makeRow();
        fill(*row, goals_[i]);
        rowsLayout_->insertWidget(static_cast<int>(i), row);
        row->show();
        rows_.push_back(row);
    }
    sizeList();
}

void SecondaryGoalsSheet::sizeList() {
    const int width = scroller_->width() - scroller_->verticalScrollBar()->sizeHint().width();
    const int height = rows_.empty() ? 0 : rowsLayout_->totalHeightForWidth(width);
    scroller_->setFixedHeight(std::min(height, kListMaxHeight));
}

void SecondaryGoalsSheet::editGoal(const FocusGoal& goal) {
    if (editor_) {
        return;
    }
    // Parented to this sheet, so it stacks on top of it and closes with it.
    auto* editor = new GoalEditorSheet(model_, goal, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor_ = editor;
    openSheet(editor);
}

} // namespace drevan
