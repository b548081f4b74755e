#include "DrevanApp/FocusPage/GoalGroup.h"

#include "DrevanApp/FocusPage/FocusPageWidgets.h"
#include "DrevanApp/Theme/FocusFlow.h"

#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

namespace drevan {

GoalRowList::GoalRowList(int spacing, Make make, Fill fill, QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), make_(std::move(make)), fill_(std::move(fill)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(spacing);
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
        }
        fill_(*r, goal);
        next.push_back(r);
    }
    for (auto& [id, gone] : kept) {
        layout_->removeWidget(gone);
        // The row may be the sender of the change that removed it.
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    if (next != rows_) {
        // Re-adding a widget of this parent only reorders it: nothing is hidden or made again.
        for (GoalRow* r : next) {
            layout_->removeWidget(r);
        }
        for (GoalRow* r : next) {
            layout_->addWidget(r);
            r->show();
        }
        // Tab follows the rows as they read, also rows made or moved after the page was built (made
        // later, Qt would put them after everything else in the window).
        chainInOrder(this, std::vector<QWidget*>(next.begin(), next.end()));
        rows_ = std::move(next);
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
