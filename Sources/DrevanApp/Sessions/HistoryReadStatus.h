#pragma once

#include <QObject>

class QWidget;

namespace drevan {

class AppModel;
class LoadErrorPanel;
class SpokenNotice;

// What a history page says while it waits for the whole history, which it shows nothing of meanwhile:
// screen readers hear that the history is being read ("Reading history", when the page starts waiting while
// shown, or is shown waiting) and when it is in ("History read"). A read that failed shows, in place of what
// the page waits to show, "Couldn’t load your data." with the message and "Try again", which reads it again;
// its title is spoken as it appears. Main thread only.
class HistoryReadStatus final : public QObject {
    Q_OBJECT
public:
    // `page` hosts the spoken notice; the panel is the page's to lay out, hidden until a read fails.
    HistoryReadStatus(AppModel& model, QWidget* page);

    LoadErrorPanel* panel() const noexcept { return panel_; }
    // Told whenever the page derives what it shows: whether it waits for the whole history.
    void setWaiting(bool waiting);
    // Whether the panel shows: the page waits for a history that could not be read.
    bool failed() const;

signals:
    // The panel appeared or went: the page lays itself out again.
    void failedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFailure();

    AppModel& model_;
    QWidget* page_;
    SpokenNotice* notice_;
    LoadErrorPanel* panel_;
    bool waiting_ = false;
    bool shownFailed_ = false;
};

} // namespace drevan
