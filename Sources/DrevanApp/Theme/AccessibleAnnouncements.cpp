#include "DrevanApp/Theme/AccessibleAnnouncements.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>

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

QAction* firstChoice(const QMenu& menu) {
    for (QAction* action : menu.actions())
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
            return action;
    return nullptr;
}

} // namespace

AccessibleAnnouncements::AccessibleAnnouncements(QObject* parent) : QObject(parent) {}

void AccessibleAnnouncements::install() {
    static AccessibleAnnouncements* const installed = [] {
        auto* announcements = new AccessibleAnnouncements(qApp);
        qApp->installEventFilter(announcements);
        return announcements;
    }();
    (void)installed;
}

bool AccessibleAnnouncements::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        keyboardLast_ = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        keyboardLast_ = false;
        break;
    case QEvent::ContextMenu:
        // The menu key reaches the app as the request alone.
        keyboardLast_ = static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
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
    case QEvent::Show:
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && keyboardLast_ && !menu->activeAction())
            if (QAction* first = firstChoice(*menu))
                menu->setActiveAction(first);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace drevan
