#include "DrevanApp/Accessibility/TabList.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QKeyEvent>

namespace drevan {

namespace {

QAccessibleInterface* tabListFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("drevan::TabList") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::PageTabList);
    return nullptr;
}

bool choosesATab(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

TabList::TabList(Qt::Orientation orientation, int spacing, QWidget* parent)
    : QWidget(parent),
      box_(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                          this)) {
    installAccessibleFactory("tab list", &tabListFactory);
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(spacing);
}

void TabList::addTab(QAbstractButton* tab, int stretch) {
    tabs_.append(tab);
    box_->addWidget(tab, stretch);
    tab->installEventFilter(this);
    connect(tab, &QAbstractButton::toggled, this, [this, tab](bool current) {
        letTabReachTheCurrent();
        tellSelectedChanged(tab, current);
    });
    // Chosen by a click or a screen reader's Press, the tab takes the focus: left on the tab before, the ring
    // would make that one look current. A tab that took no focus on the press gets it here.
    connect(tab, &QAbstractButton::clicked, this, [tab] {
        if (tab->isChecked() && !tab->hasFocus())
            tab->setFocus(Qt::OtherFocusReason);
    });
    letTabReachTheCurrent();
}

void TabList::addStretch(int stretch) {
    box_->addStretch(stretch);
}

bool TabList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* tab = qobject_cast<QAbstractButton*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!tab || !tabs_.contains(tab) || (key->modifiers() & ~Qt::KeypadModifier))
        return QWidget::eventFilter(watched, event);
    if (!choosesATab(key->key()))
        return QWidget::eventFilter(watched, event);
    if (QAbstractButton* chosen = tabForKey(tab, key->key()))
        choose(chosen);
    // At either end the choice stays, and the focus in the list.
    return true;
}

QAbstractButton* TabList::tabForKey(QAbstractButton* from, int key) const {
    const bool reversed = layoutDirection() == Qt::RightToLeft;
    const qsizetype at = tabs_.indexOf(from);
    qsizetype start = at;
    int step = 1;
    switch (key) {
    case Qt::Key_Home:
        start = 0;
        break;
    case Qt::Key_End:
        start = tabs_.size() - 1;
        step = -1;
        break;
    case Qt::Key_Up:
        step = -1;
        start = at - 1;
        break;
    case Qt::Key_Down:
        start = at + 1;
        break;
    case Qt::Key_Left:
        step = reversed ? 1 : -1;
        start = at + step;
        break;
    case Qt::Key_Right:
        step = reversed ? -1 : 1;
        start = at + step;
        break;
    default:
        return nullptr;
    }
    for (qsizetype i = start; i >= 0 && i < tabs_.size(); i += step)
        if (tabs_[i]->isEnabled() && !tabs_[i]->isHidden())
            return tabs_[i];
    return nullptr;
}

void TabList::choose(QAbstractButton* tab) {
    // Chosen before it takes the focus, so a screen reader reads it selected as the focus lands; only a tab
    // its click made current takes it, as one not current would show the ring off the page shown.
    if (!tab->isChecked())
        tab->click();
    if (tab->isChecked() && !tab->hasFocus())
        tab->setFocus(Qt::TabFocusReason);
}

void TabList::letTabReachTheCurrent() {
    // A click gives the focus to the tab it chose, so the others take none on a press: a press let go off the
    // tab chooses nothing, and would leave the focus, and Tab's way back into the list, on a tab not current.
    for (QAbstractButton* tab : tabs_)
        tab->setFocusPolicy(tab->isChecked() ? Qt::StrongFocus : Qt::NoFocus);
}

} // namespace drevan
