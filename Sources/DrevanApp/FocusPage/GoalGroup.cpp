#include "DrevanApp/FocusPage/GoalGroup.h"

#include "DrevanApp/FocusPage/FocusPageWidgets.h"
#include "DrevanApp/FocusPage/GoalLists.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/FocusInView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace drevan {

namespace {

// A column of rows that keeps its height at the few widths it is asked for. The page's scroll area asks the
// page's height at two widths in turn, with and without room for its scroll bar, and a box layout keeps its
// answer for the last width only: every layout of the page, as when a run's start changed the timer beside
// the goals, asked each of hundreds of rows its height again, twice. The heights go as soon as a row's do.
class RowColumnLayout final : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    int heightForWidth(int width) const override { return known(width).height; }
    int minimumHeightForWidth(int width) const override { return known(width).minimum; }
    void invalidate() override {
        heights_.clear();
        QVBoxLayout::invalidate();
    }

private:
    struct Heights final {
        int width;
        int height;
        int minimum;
    };
    static constexpr std::size_t kKnownWidths = 4;

    const Heights& known(int width) const {
        for (const Heights& heights : heights_)
            if (heights.width == width)
                return heights;
        if (heights_.size() >= kKnownWidths)
            heights_.erase(heights_.begin());
        heights_.push_back({width, QVBoxLayout::heightForWidth(width), -1});
        // The box's least height asks this layout's height again, which is now known.
        heights_.back().minimum = QVBoxLayout::minimumHeightForWidth(width);
        return heights_.back();
    }

    mutable std::vector<Heights> heights_;
};

} // namespace

GoalRowList::GoalRowList(int spacing, Make make, Fill fill, QWidget* parent)
    : QWidget(parent), layout_(new RowColumnLayout(this)), make_(std::move(make)), fill_(std::move(fill)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(spacing);
    // However a row's control gets the focus (the arrows, a click, the list handing it on), Tab goes on from
    // that row.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !isAncestorOf(now))
            return;
        for (GoalRow* r : rows_)
            if (r->isAncestorOf(now))
                letTabReach(r);
    });
}

GoalRow* GoalRowList::row(const UUID& id) const {
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [&id](GoalRow* r) { return r->goal().id == id; });
    return found == rows_.end() ? nullptr : *found;
}

void GoalRowList::setGoals(const std::vector<FocusGoal>& goals) {
    goals_ = goals;
    std::unordered_map<UUID, GoalRow*> kept;
    for (GoalRow* r : rows_) {
        kept.emplace(r->goal().id, r);
    }
    std::vector<GoalRow*> next;
    next.reserve(goals.size());
    for (const FocusGoal& goal : goals) {
        GoalRow* r = nullptr;
        if (const auto found = kept.find(goal.id); found != kept.end()) {
            r = found->second;
            kept.erase(found);
        } else {
            r = make_(this);
            for (QWidget* control : r->controls())
                control->installEventFilter(this);
        }
        fill_(*r, goal);
        next.push_back(r);
    }
    moveFocusFromLeavingRow(next);
    for (auto& [id, gone] : kept) {
        layout_->removeWidget(gone);
        // The row may be the sender of the change that removed it.
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    // Tab reaches the row it reached while that row's goal is listed, else the first. (The row the focus
    // went to from one leaving took the Tab with it.)
    if (std::find(next.begin(), next.end(), tabRow_.data()) == next.end())
        tabRow_ = next.empty() ? nullptr : next.front();
    if (next != rows_) {
        // Re-adding a widget of this parent only reorders it: nothing is hidden or made again.
        for (GoalRow* r : next) {
            layout_->removeWidget(r);
        }
        for (GoalRow* r : next) {
            layout_->addWidget(r);
            r->show();
        }
        rows_ = std::move(next);
        // Tab follows the rows as they read, also rows made or moved after the page was built (made
        // later, Qt would put them after everything else in the window).
        chainRows();
    }
}

void GoalRowList::letTabReachTheFirstRow() {
    letTabReach(rows_.empty() ? nullptr : rows_.front());
}

void GoalRowList::letTabReach(GoalRow* row) {
    if (row == tabRow_)
        return;
    tabRow_ = row;
    // Chained again, as the page's arrangement chains only the controls Tab reaches, and the row may have
    // been left where it was.
    chainRows();
}

void GoalRowList::chainRows() {
    for (GoalRow* r : rows_)
        r->setReachedByTab(true);
    chainInOrder(this, std::vector<QWidget*>(rows_.begin(), rows_.end()));
    for (GoalRow* r : rows_)
        r->setReachedByTab(r == tabRow_);
}

bool GoalRowList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
    auto* control = qobject_cast<QWidget*>(watched);
    if (step == 0 || (key->modifiers() & ~Qt::KeypadModifier) || !control)
        return QWidget::eventFilter(watched, event);
    const auto from = std::find_if(rows_.begin(), rows_.end(),
                                   [control](const GoalRow* r) { return r->isAncestorOf(control); });
    if (from == rows_.end())
        return QWidget::eventFilter(watched, event);
    moveAlong(*from, control, step);
    // At either end the keyboard stays in the list, on the control it is on.
    return true;
}

void GoalRowList::moveAlong(GoalRow* from, QWidget* control, int step) {
    const auto at = static_cast<std::ptrdiff_t>(std::find(rows_.begin(), rows_.end(), from) - rows_.begin());
    const std::ptrdiff_t to = at + step;
    if (to < 0 || to >= static_cast<std::ptrdiff_t>(rows_.size()))
        return;
    GoalRow* target = rows_[static_cast<std::size_t>(to)];
    letTabReach(target);
    QWidget* same = target->sameControlAs(*from, control);
    if (!same || !same->isVisibleTo(target) || !same->isEnabled())
        same = firstControl(target);
    if (!same)
        return;
    // The whole row shows, not only the control the focus lands on, which the focus itself brings into view.
    revealInScrollAreas(target);
    same->setFocus(Qt::TabFocusReason);
}

void GoalRowList::setFocusFallbacks(QWidget* header, QWidget* addField) {
    header_ = header;
    addField_ = addField;
}

void GoalRowList::moveFocusFromLeavingRow(const std::vector<GoalRow*>& next) {
    QWidget* const focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused)) {
        return;
    }
    const auto leaving = std::find_if(rows_.begin(), rows_.end(),
                                      [focused](const GoalRow* r) { return r->isAncestorOf(focused); });
    if (leaving == rows_.end() || std::find(next.begin(), next.end(), *leaving) != next.end()) {
        return;
    }
    std::vector<bool> stays;
    stays.reserve(rows_.size());
    for (GoalRow* r : rows_) {
        stays.push_back(std::find(next.begin(), next.end(), r) != next.end());
    }
    const auto takes = [this](const QWidget* w) {
        return w && w->isEnabled() && w->isVisibleTo(window()) && (w->focusPolicy() & Qt::TabFocus);
    };
    // A group shows its header while it has goals; the owner hides an empty one.
    const bool headerShows = takes(header_) && !goals_.empty();
    const FocusAfterLeaving after =
        focusAfterLeaving(stays, static_cast<std::size_t>(leaving - rows_.begin()), headerShows);
    switch (after.target) {
    case FocusAfterLeaving::Target::row: {
        GoalRow* target = rows_[after.row];
        letTabReach(target);
        // The same control in the row that takes the focus, so a second Space acts as the first did on the
        // row read out next; where that row has none to offer, its first control.
        QWidget* same = target->sameControlAs(**leaving, focused);
        if (takes(same)) {
            same->setFocus(Qt::OtherFocusReason);
        } else if (!focusFirstControl(target)) {
            focused->clearFocus();
        }
        break;
    }
    case FocusAfterLeaving::Target::header:
        header_->setFocus(Qt::OtherFocusReason);
        break;
    case FocusAfterLeaving::Target::addField:
        if (takes(addField_)) {
            addField_->setFocus(Qt::OtherFocusReason);
        }
        break;
    }
}

void GoalRowList::refill() {
    for (std::size_t i = 0; i < rows_.size() && i < goals_.size(); ++i) {
        fill_(*rows_[i], goals_[i]);
    }
}

void GoalRowList::clear() {
    setGoals({});
}

GoalGroup::GoalGroup(GoalRowList::Make make, GoalRowList::Fill fill,
                     std::function<QString(std::int64_t)> title, bool expanded, QWidget* parent)
    : QWidget(parent), header_(new DisclosureButton(this)),
      rows_(new GoalRowList(7, std::move(make), std::move(fill), this)), title_(std::move(title)),
      expanded_(expanded) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(header_, 0, Qt::AlignLeft);
    stack->addWidget(rows_);
    header_->setChecked(expanded_);
    rows_->setVisible(expanded_);
    rows_->setFocusFallbacks(header_, nullptr);
    connect(header_, &QAbstractButton::toggled, this, &GoalGroup::setExpanded);
}

void GoalGroup::setGoals(const std::vector<FocusGoal>& goals) {
    goals_ = goals;
    const QString title = title_(static_cast<std::int64_t>(goals.size()));
    if (header_->text() != title) {
        header_->setText(title);
        header_->updateGeometry();
    }
    if (expanded_) {
        rows_->setGoals(goals_);
    }
}

void GoalGroup::refill() {
    if (expanded_) {
        rows_->refill();
    }
}

void GoalGroup::setAddField(QWidget* addField) {
    rows_->setFocusFallbacks(header_, addField);
}

void GoalGroup::setExpanded(bool expanded) {
    if (expanded == expanded_) {
        return;
    }
    expanded_ = expanded;
    header_->setChecked(expanded);
    // A collapsed group keeps no rows: with thousands of goals only what is open costs anything.
    rows_->setGoals(expanded ? goals_ : std::vector<FocusGoal>{});
    rows_->setVisible(expanded);
}

} // namespace drevan
