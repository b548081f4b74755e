#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;
class QBoxLayout;

namespace drevan {

// A list of page tabs as the desktop has one (the sidebar's pages, the settings tabs, the tabs over a page),
// laid out in a row or a column: one Tab stop, on the current tab (the one checked), which Tab enters and
// leaves the list from; the arrow keys choose the tab before or after it (Left and Up back, Right and Down
// on, Left and Right the other way in a right-to-left layout), Home the first and End the last, the focus
// going with the choice; at either end the choice stays. Return chooses the focused tab as Space does, as it
// presses every focused button (KeyboardActivation.h), and a tab chosen by a click or a screen reader's Press
// takes the focus, so the ring never shows on one tab while another is current. To assistive technologies
// it is a page tab list of its tabs (TabChoice).
//
// Its tabs are checkable buttons, checked while their page shows; a click asks for the page, and whoever
// owns the pages checks the tab it shows (by the click itself, or as the page changes).
class TabList final : public QWidget {
    Q_OBJECT
public:
    TabList(Qt::Orientation orientation, int spacing, QWidget* parent = nullptr);

    // Appends `tab` after the tabs before it, with a box layout's `stretch`.
    void addTab(QAbstractButton* tab, int stretch = 0);
    // Appends room that takes what the tabs leave.
    void addStretch(int stretch);

    const QList<QAbstractButton*>& tabs() const noexcept { return tabs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tab the key on `from` chooses: the next one in its direction that is shown and enabled, or null.
    QAbstractButton* tabForKey(QAbstractButton* from, int key) const;
    void choose(QAbstractButton* tab);
    void letTabReachTheCurrent();

    QBoxLayout* box_;
    QList<QAbstractButton*> tabs_;
};

} // namespace drevan
