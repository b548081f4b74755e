#pragma once

#include <QStackedWidget>

class QAccessibleInterface;
class QLabel;
class QWidget;

namespace drevan {

// What screen readers hear the app's painted controls as, one kind for each thing a control does, whichever
// widget draws it. A widget takes a kind by deriving from it; the accessible interface follows.

// One of a set of choices of which one is chosen (a colour of six, one half of a two-way switch, the goal the
// next run is for): a radio button, checked while it is the chosen one; Toggle and Press choose it, as a
// click does, and never unchoose it. The state change is told as the button's checked state is.
class ExclusiveChoice {
public:
    ExclusiveChoice();
    virtual ~ExclusiveChoice() = default;

    virtual bool isChosen() const = 0;
    // Chooses this one, as a click does.
    virtual void choose() = 0;
};

// A header that shows or hides a section under it ("Done · 2", "How ranks work"): a push button that is
// expandable, expanded or collapsed as the section is; Press opens or closes it, as a click does. The widget
// calls tellExpandedChanged when the section opens or closes.
class Disclosure {
public:
    Disclosure();
    virtual ~Disclosure() = default;

    virtual bool isExpanded() const = 0;
    // Opens or closes the section, as a click does.
    virtual void toggleExpanded() = 0;
};

// A remark under what a sheet shows (the session details' closing note): heard as a note, not as a label.
// A screen reader opening a dialog speaks the labels that stand alone in it in place of the dialog's
// description, which names the facts the dialog shows; a note is no label of anything, and the description
// that names the facts says it after them. Called before the label is first shown.
void readAsNote(QLabel* label);

// A text the keyboard reaches as a value to be read (a fact of a details sheet): heard as its text after the
// label that labels it, `labelledBy` (a sheet's title over facts that have no label of their own), else a
// label beside it whose buddy it is. Being labelled, it is also no lone label that a screen reader opening
// the sheet would speak in place of the sheet's description. Called before the label is first shown.
void readAsValue(QLabel* value, QWidget* labelledBy = nullptr);

// The box around a row's choices (the appearance's three, a project's six colours, a two-way switch): heard
// by its accessible name as the keyboard comes into it from outside, before the choice the keyboard lands on
// ("Appearance panel. Dark. selected radio button"), and not again as the arrows move between its choices,
// as a group box is. Without it Orca read the choice alone ("Dark. selected radio button"), and a colour or a
// filter's half said nothing of what it chooses. The name is the row's text, or the name the row gives the
// choices where it shows none. Called as the box is made, before a screen reader has met it.
void readAsGroup(QWidget* group);

// A widget that shows one of the pages it holds at a time (a stacked layout's host): a screen reader's
// children of it are the ones it shows, not the hidden pages kept built for their next visit. Called as the
// host is made, before a screen reader has met it. A ContentStack is read so by itself.
void readShownChildrenOnly(QWidget* host);

// Tells screen readers that `control`, a Disclosure, opened or closed its section.
void tellExpandedChanged(QWidget* control);

// One tab of a list of page tabs (a page's row in the sidebar, a settings tab, a tab over a page; TabList): a
// page tab, selected while its page is the one shown, which Press chooses as a click does. The widget is a
// checkable button, checked while its page shows. Its description says "selected" while it is: Orca 43 reads
// a page tab by its name and role alone, and says it is selected only after Space.
class TabChoice {
public:
    TabChoice();
    virtual ~TabChoice() = default;
};

// Tells screen readers that `control`, a TabChoice, became the selected one or stopped being it
// (`selected`), so that a tab chosen by key is heard as selected.
void tellSelectedChanged(QWidget* control, bool selected);

// Passes a change of state on to the desktop's accessibility bus where the toolkit's own bridge drops it:
// Qt 6.4's AT-SPI bridge forwards changes of the checked, active, enabled and focused states only, so an
// expanded section or a chosen tab would otherwise be heard only when the control is next reached. `state` is
// the AT-SPI name ("expanded"). Set once at start-up; without it only the toolkit's event is sent.
using AccessibleStateRelay = void (*)(QAccessibleInterface* element, const char* state, bool on);
void setAccessibleStateRelay(AccessibleStateRelay relay);

// A message only screen readers hear, spoken as it is told wherever the keyboard focus is: a notification
// that appears (Orca speaks "notification" and the message). It takes no room and draws nothing; a view tells
// it what changed where a sighted user sees the change but the focus does not move to it. It is said once,
// when it is told: its view showing again (a page chosen again, the panel opened again) says nothing.
class SpokenNotice final : public QWidget {
    Q_OBJECT
public:
    explicit SpokenNotice(QWidget* parent);

    void tell(const QString& message);
    // Tells `message` once the turn of the event loop that made the change is over, after what the change
    // moved with it (a list made again, the focus handed on): Orca, flooded by those events, drops a notice
    // that came before them as it catches up with the focus.
    void tellOnceSettled(const QString& message);

signals:
    // `message` went to screen readers.
    void told(const QString& message);
};

// A stack that only swaps which of its pages shows: no container a screen reader names on the way to a
// control inside it (a QStackedWidget is a "layered pane", spoken before every control it holds), but a plain
// part of the page, whose one child is the page it shows.
class ContentStack final : public QStackedWidget {
    Q_OBJECT
public:
    explicit ContentStack(QWidget* parent = nullptr);
};

} // namespace drevan
