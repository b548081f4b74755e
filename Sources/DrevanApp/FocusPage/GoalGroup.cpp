#include "DrevanApp/FocusPage/GoalGroup.h"

#include "DrevanApp/FocusPage/FocusPageWidgets.h"
#include "DrevanApp/FocusPage/GoalLists.h"
#include "DrevanApp/Theme/FocusFlow.h"

#include <QApplication>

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
    moveFocusFromLeavingRow(next);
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
