#pragma once

#include "DrevanApp/Accessibility/AccessibleEnabledInView.h"
#include "DrevanApp/Accessibility/AccessibleTextsTold.h"

#include <QAccessible>
#include <QObject>
#include <QPointer>

class QWidget;

namespace drevan {

// What screen readers are told, in the order they need it, for the whole application:
// - A text field taking the focus by Tab announces its focus before the selection and caret it sets up;
//   Qt announces them first, and a screen reader that follows the caret to the field then takes the focus
//   event for one it already has and says nothing. Qt's own focus event for the same field, which follows
//   its caret, is held back: a screen reader that sees the focus arrive twice passes over the first as a
//   duplicate and then finds the field already its focus, and says nothing at all. One focus event goes out
//   per focus change.
// - An error line under a field is told of once the view showing it has settled (FieldError.h), not as Qt
//   shows it, which a view refreshing twice in one turn made twice.
// - A window that took the keyboard before the platform's accessibility bridge came up (it connects to the
//   accessibility bus only once the session bus has answered, which on a busy machine can be after the first
//   window is shown and focused) is announced, with its focus, as soon as the bridge is up: the window's
//   activation and focus went nowhere, and nothing else would tell a screen reader until the focus moved.
// - A menu that holds a current choice (a filter's chosen option, a project picker's project, checked) opens
//   with that item active, however it was opened, as a combo box's list opens on its current item: it is
//   spoken at once, Return keeps it and the arrows move from it (a session's goal menu, too long for a QMenu,
//   does the same itself: SessionGoalMenu). Any other menu opened from the keyboard (the menu key, Shift+F10,
//   Space on a menu button) opens with its first item active, so that item is spoken at once rather than
//   after the first arrow key; opened by the mouse, it opens with none, as before.
// - A window that loses the keyboard to a popup of the app is not told of: Qt tells it as that window
//   activated again, and a screen reader read the window's name over the popup's first item.
// - A text field is never described by its placeholder (installFieldAccessibility), nor told as unselecting
//   its text as the keyboard leaves it (holdsBackLeavingSelection); a number field is not told as selecting
//   its number as the keyboard comes to it either (NumberField.h).
// - A name or description set again as it was is not told again (AccessibleTextsTold): views present their
//   state again as a whole, and the changes that changed nothing made Orca drop the telling of a timer
//   change.
// - A change of whether a widget is enabled is told only once the widget is on screen, and not at all for
//   the parts of a control that follow it (AccessibleEnabledInView): a run's start or end enables or disables
//   every goal row's title, and with many goals Orca took those changes for a flood. A widget shown or hidden
//   where it is scrolled out of view (every goal row's "Start" at a run's start or end) is told the same way.
// - Nothing is told of the widgets of a window never shown yet (a page being built, a sheet not yet open):
//   no screen reader has met them, and a page built as it was chosen flooded Orca before it said the tab.
// - A page shown in place of another (a page of the main window, a settings tab's page) is told as that page
//   showing and the other hiding (PageSwap), not as every widget inside each appearing or disappearing:
//   Qt tells each of them, and Orca took in hundreds of such changes before it said the tab the user chose.
// Installed once on the application, before the first window.
class AccessibleAnnouncements final : public QObject, private QAccessible::ActivationObserver {
public:
    // Takes the application's accessibility updates until it is destroyed, handing them on to the handler
    // installed before it, if any, or to the platform.
    explicit AccessibleAnnouncements(QObject* parent = nullptr);
    ~AccessibleAnnouncements() override;

    static void install();

    // Tells `event` through the announcements, as Qt hands them its own: for what the app itself tells (an
    // error line once its view has settled), which then meets the same rules. Before they are installed, Qt
    // hands it to the platform.
    static void tell(QAccessibleEvent* event);

    // Announces `focused`, the widget with the focus, as the focus again, where its element was made anew
    // while it had the focus: a screen reader knows only the element it had before, which no longer answers.
    static void announceNewElement(QWidget* focused);

    // Gives the focus to `successor`, a control that takes the place of the focused one as a view is rebuilt
    // (the same command in a new look), without telling screen readers: they are already on it, and would
    // read it again.
    static void takeFocusInPlace(QWidget* successor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void accessibilityActiveChanged(bool active) override;
    void announceWhereTheKeyboardIs();
    static void handleUpdate(QAccessibleEvent* event);
    void forward(QAccessibleEvent* event);
    // Tells, once the views have settled, the changes of enabled state kept for widgets that came into view.
    void lookForWidgetsInView();

    QAccessible::UpdateHandler previous_ = nullptr;
    // The widget last announced as taking the focus, while it keeps it and nothing else is announced as the
    // focus.
    QPointer<QObject> focused_;
    AccessibleTextsTold told_;
    AccessibleEnabledInView enabledInView_;
    bool lookingForWidgetsInView_ = false;
};

// While it lives, `object` told as the focus (as a whole or by an item) goes no further: made around a base
// class's handling that tells the focus where the keyboard is not (a list's new current row, moved by rows
// removed under it while the keyboard is in a field), so that the rest of that handling still runs.
class FocusHeldBack final {
public:
    explicit FocusHeldBack(const QObject* object);
    ~FocusHeldBack();
    FocusHeldBack(const FocusHeldBack&) = delete;
    FocusHeldBack& operator=(const FocusHeldBack&) = delete;

    static bool holdsBack(const QAccessibleEvent& event);

private:
    const QObject* previous_;
};

// While it lives, pages shown and hidden in `host` (its children, a stack's pages) are told to screen readers
// as pages shown and hidden, the widgets inside them following with their page as a screen reader expects of
// a page: each reads its own state as showing or not whenever asked. Made around the swap of one page for
// another.
class PageSwap final {
public:
    explicit PageSwap(QWidget* host);
    ~PageSwap();
    PageSwap(const PageSwap&) = delete;
    PageSwap& operator=(const PageSwap&) = delete;

    // Whether `event` is one widget's showing or hiding inside a page a swap now shows or hides.
    static bool foldsIntoItsPage(const QAccessibleEvent& event);

private:
    QPointer<QWidget> host_;
};

} // namespace drevan
