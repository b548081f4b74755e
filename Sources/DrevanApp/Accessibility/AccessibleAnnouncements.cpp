#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"

#include "DrevanApp/Accessibility/FieldAccessible.h"
#include "DrevanApp/Accessibility/FieldError.h"
#include "DrevanApp/Accessibility/KeyboardUse.h"
#include "DrevanApp/Accessibility/NumberField.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <vector>

namespace drevan {

namespace {

bool focusSetsUpTheText(const QFocusEvent& focus) {
    return focus.reason() == Qt::TabFocusReason || focus.reason() == Qt::BacktabFocusReason ||
           focus.reason() == Qt::ShortcutFocusReason;
}

// A field of its own: those inside spin boxes and combo boxes are announced as their owner.
bool isField(QObject* object) {
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (!edit)
        return false;
    QWidget* owner = edit->parentWidget();
    return !qobject_cast<QAbstractSpinBox*>(owner) && !qobject_cast<QComboBox*>(owner);
}

bool isChoice(const QAction* action) {
    return action->isVisible() && action->isEnabled() && !action->isSeparator();
}

QAction* firstChoice(const QMenu& menu) {
    for (QAction* action : menu.actions())
        if (isChoice(action))
            return action;
    return nullptr;
}

// The item that holds the menu's current choice (a filter's chosen option, a picked project), if it has one.
QAction* checkedChoice(const QMenu& menu) {
    for (QAction* action : menu.actions())
        if (isChoice(action) && action->isChecked())
            return action;
    return nullptr;
}

// The element of `object` the keyboard is on where that is one of its items no widget of its own backs (a
// list's row, a grid's day), as its index among the object's children; -1 where the object is the focus
// itself.
int focusedItem(QObject* object) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(object);
    QAccessibleInterface* item = element ? element->focusChild() : nullptr;
    if (!item || item == element || item->object())
        return -1;
    return element->indexOfChild(item);
}

// Whether `event` tells of a window losing the keyboard to a popup of the app (a menu, a chooser, the tray's
// panel) that is still showing. Qt tells it as a change of the window's active state, and the window still
// counts itself active while a popup of its app is open, so the bridge passes it on as that window being
// activated: a screen reader then reads the window again ("tarnwick frame") over the popup's first item.
bool isLossToAPopup(const QAccessibleEvent& event) {
    if (event.type() != QAccessible::StateChanged ||
        !static_cast<const QAccessibleStateChangeEvent&>(event).changedStates().active)
        return false;
    auto* window = qobject_cast<QWidget*>(event.object());
    QWidget* popup = QApplication::activePopupWidget();
    return window && window->isWindow() && popup && popup != window;
}

// Whether `event` tells of a widget of a window that was never shown: a page being built, a sheet or menu
// not yet opened. No screen reader has met such a widget, so nothing it is told of it changes what it knows;
// a page built as it was chosen named and set up every widget in it while Orca waited to say the tab. Its
// end is still told, for the element it was.
bool isOfAWindowNeverShown(const QAccessibleEvent& event) {
    if (event.type() == QAccessible::ObjectDestroyed)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(event.object());
    return widget && !widget->window()->testAttribute(Qt::WA_WState_Created);
}

AccessibleAnnouncements* current = nullptr;

// The hosts of the page swaps now under way, innermost last.
std::vector<QPointer<QWidget>>& swapHosts() {
    static std::vector<QPointer<QWidget>> hosts;
    return hosts;
}

} // namespace

AccessibleAnnouncements::AccessibleAnnouncements(QObject* parent) : QObject(parent) {
    previous_ = QAccessible::installUpdateHandler(&AccessibleAnnouncements::handleUpdate);
    current = this;
    QAccessible::installActivationObserver(this);
}

AccessibleAnnouncements::~AccessibleAnnouncements() {
    QAccessible::removeActivationObserver(this);
    if (current == this) {
        QAccessible::installUpdateHandler(previous_);
        current = nullptr;
    }
}

void AccessibleAnnouncements::accessibilityActiveChanged(bool active) {
    // Nothing announced before reached a screen reader, and nothing announced while the bridge is down will.
    focused_ = nullptr;
    told_.clear();
    enabledInView_.clear();
    if (!active)
        return;
    // The bridge learns what screen readers listen for only after telling this observer it is up.
    QMetaObject::invokeMethod(this, &AccessibleAnnouncements::announceWhereTheKeyboardIs,
                              Qt::QueuedConnection);
}

void AccessibleAnnouncements::announceWhereTheKeyboardIs() {
    QWidget* const window = QApplication::activeWindow();
    if (!window || !QAccessible::isActive())
        return;
    QAccessible::State activated;
    activated.active = true;
    QAccessibleStateChangeEvent activation(window, activated);
    QAccessible::updateAccessibility(&activation);
    if (QWidget* const focus = QApplication::focusWidget()) {
        QAccessibleEvent focusEvent(focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&focusEvent);
    }
}

namespace {

const QObject* focusHeldBack = nullptr;

} // namespace

FocusHeldBack::FocusHeldBack(const QObject* object) : previous_(focusHeldBack) {
    focusHeldBack = object;
}

FocusHeldBack::~FocusHeldBack() {
    focusHeldBack = previous_;
}

bool FocusHeldBack::holdsBack(const QAccessibleEvent& event) {
    return focusHeldBack && event.type() == QAccessible::Focus && event.object() == focusHeldBack;
}

void AccessibleAnnouncements::handleUpdate(QAccessibleEvent* event) {
    if (!current || FocusHeldBack::holdsBack(*event) || holdsBackShowing(*event) ||
        holdsBackLeavingSelection(*event) || holdsBackArrivalSelection(*event) || isLossToAPopup(*event) ||
        PageSwap::foldsIntoItsPage(*event))
        return;
    if (isOfAWindowNeverShown(*event)) {
        // A screen reader reads the name the widget has once it meets it: the same name set again later,
        // as a view presents its state anew, is no news to it. Forty goal rows renamed as they were as a run
        // started were otherwise told for the first time, and Orca, flooded, dropped the run's start.
        current->told_.toldAlready(*event);
        return;
    }
    if (event->type() == QAccessible::Focus && event->object()) {
        const bool whole = event->child() < 0;
        // A widget already announced as the focus, and not left since, is not announced again; nor after
        // it has announced the item the keyboard is on in it.
        if (whole && current->focused_ == event->object())
            return;
        // Anything else told as the focus (an open chooser's highlighted row, while the keyboard stays in
        // its field) is where a screen reader's focus is now: the field announced again after the chooser
        // closes, by Escape too, is news to it.
        current->focused_ = event->object() == QApplication::focusWidget() ? event->object() : nullptr;
        // A list or grid taking the focus is announced as the item the keyboard is on in it, as moving
        // within it is: announced as itself, a screen reader names the list and its size but not the item.
        if (whole)
            if (const int item = focusedItem(event->object()); item >= 0) {
                QAccessibleEvent itemFocus(event->object(), QAccessible::Focus);
                itemFocus.setChild(item);
                current->forward(&itemFocus);
                return;
            }
    }
    if (current->enabledInView_.holdsBack(*event))
        return;
    // Noted as told only once it is handed on.
    if (current->told_.toldAlready(*event))
        return;
    current->forward(event);
}

void AccessibleAnnouncements::forward(QAccessibleEvent* event) {
    if (previous_) {
        previous_(event);
        return;
    }
    // Without a handler before this one, Qt hands the event to the platform's bridge itself.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&AccessibleAnnouncements::handleUpdate);
}

void AccessibleAnnouncements::lookForWidgetsInView() {
    if (lookingForWidgetsInView_ || !enabledInView_.keepsAny())
        return;
    lookingForWidgetsInView_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            lookingForWidgetsInView_ = false;
            enabledInView_.tellThoseInView(&AccessibleAnnouncements::handleUpdate);
        },
        Qt::QueuedConnection);
}

void AccessibleAnnouncements::tell(QAccessibleEvent* event) {
    if (current)
        handleUpdate(event);
    else
        QAccessible::updateAccessibility(event);
}

void AccessibleAnnouncements::install() {
    static AccessibleAnnouncements* const installed = [] {
        auto* announcements = new AccessibleAnnouncements(qApp);
        installFieldAccessibility();
        // Whether a menu was asked for from the keyboard is the app's one rule of keyboard use.
        watchKeyboardUse();
        qApp->installEventFilter(announcements);
        return announcements;
    }();
    (void)installed;
}

void AccessibleAnnouncements::announceNewElement(QWidget* focused) {
    if (current && current->focused_ == focused)
        current->focused_ = nullptr;
    QAccessibleEvent focus(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void AccessibleAnnouncements::takeFocusInPlace(QWidget* successor) {
    if (current)
        current->focused_ = successor;
    successor->setFocus(Qt::OtherFocusReason);
}

bool AccessibleAnnouncements::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusOut:
        if (watched == focused_)
            focused_ = nullptr;
        break;
    case QEvent::FocusIn:
        if (isField(watched) && focusSetsUpTheText(*static_cast<QFocusEvent*>(event)) &&
            static_cast<QWidget*>(watched)->hasFocus()) {
            // Qt announces the focus again once the field has taken it; a screen reader already there
            // passes over that one.
            QAccessibleEvent focus(watched, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // A page scrolled moves its content, which brings widgets into view.
        lookForWidgetsInView();
        break;
    case QEvent::Show:
        lookForWidgetsInView();
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && !menu->activeAction()) {
            if (QAction* chosen = checkedChoice(*menu))
                menu->setActiveAction(chosen);
            else if (QAction* first = keyboardInUse() ? firstChoice(*menu) : nullptr)
                menu->setActiveAction(first);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

PageSwap::PageSwap(QWidget* host) : host_(host) {
    swapHosts().push_back(host_);
}

PageSwap::~PageSwap() {
    auto& hosts = swapHosts();
    hosts.erase(std::find(hosts.begin(), hosts.end(), host_));
}

bool PageSwap::foldsIntoItsPage(const QAccessibleEvent& event) {
    if (event.type() != QAccessible::ObjectShow && event.type() != QAccessible::ObjectHide)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(event.object());
    if (!widget || widget->isWindow())
        return false;
    for (const QPointer<QWidget>& host : swapHosts())
        // The page itself, a child of the host, is told; what is inside it goes with it.
        if (host && widget->parentWidget() != host && host->isAncestorOf(widget))
            return true;
    return false;
}

} // namespace drevan
