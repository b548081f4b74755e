#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace drevan {

class AppModel;
class FocusTimerControls;
class PopoverComposer;
class WholeContentScroller;
class WindowCoordinator;

// The last error of the application's actions, laid over the panel: "tarnwick", the message verbatim and
// "OK". Return or Escape answers OK. Modal over the panel: the focus is on "OK" and the controls under its
// shade take none while it shows. A separate dialog would fight the popup's input grab.
class PanelAlert final : public QWidget {
    Q_OBJECT
public:
    explicit PanelAlert(QWidget* parent);
    void setMessage(const QString& message);
    QLabel* message() const { return message_; }
    QAbstractButton* okButton() const { return ok_; }

signals:
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* card_;
    QLabel* message_;
    QAbstractButton* ok_;
    // The panel's controls the alert disabled as it showed, to enable again as it goes.
    std::vector<QPointer<QWidget>> covered_;
};

// The tray panel's content, 340 wide: the header with the daily-goal streak, the timer pane, the updates
// row, and the footer into the main window. Given less height than it asks for, the header and the footer
// stay whole and the timer pane and updates row between them scroll, the panel then wider by the scroll
// bar. One panel and one composer live for the process; the host calls
// `panelClosed` each time the popup closes, which ends the draft as the closing rules say.
class TimerPopoverView final : public QWidget {
    Q_OBJECT
public:
    TimerPopoverView(AppModel& model, WindowCoordinator& windows, QWidget* parent = nullptr);
    ~TimerPopoverView() override;

    static constexpr int kWidth = 340;
    // The line drawn round the panel, inside its width.
    static constexpr int kEdge = 1;

    PopoverComposer& composer() const { return *composer_; }
    FocusTimerControls* controls() const { return controls_; }
    QAbstractButton* streakButton() const { return streak_; }
    PanelAlert* alert() const { return alert_; }
    // The update controls' row (panel form); hidden while it has nothing to show.
    QWidget* updatesSlot() const { return updates_; }
    // The part between the header and the footer, which scrolls where the panel's window lets it.
    WholeContentScroller* middle() const { return middle_; }

    // The panel's window may be `room` high (none: as high as it asks): where that is less than its content
    // asks for, the timer's ring is drawn smaller, down to its least size, so that the main button ("Start
    // focus", "Stop") shows without scrolling; only what is still too high then scrolls.
    void fitRoom(std::optional<int> room);

    // The popup closed: an open chooser is cancelled; otherwise a duration edit is saved, goal editing is
    // committed and, when that worked with no run going, the draft is dropped.
    void panelClosed();

signals:
    // A footer link or the streak acted: the host closes the popup.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshStreak();
    void refreshAlert();

    AppModel& model_;
    WindowCoordinator& windows_;
    PopoverComposer* composer_;
    QAbstractButton* streak_;
    FocusTimerControls* controls_;
    QWidget* updates_;
    WholeContentScroller* middle_ = nullptr;
    PanelAlert* alert_;
    bool running_;
};

} // namespace drevan
