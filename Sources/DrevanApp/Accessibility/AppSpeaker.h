#pragma once

#include <QObject>
#include <QString>

namespace drevan {

// Says a message to screen readers from the app itself, wherever the keyboard is: in a window of the app, in
// another app's window, or with no window of the app open. A SpokenNotice lives in a window and is spoken
// only as it appears there, which it cannot while its window is closed; this is the app's own notification
// element, under the application rather than any window, so it speaks the same in every case. Orca speaks a
// notification of any application as it appears, with "notification" and its message. It takes no room and
// draws nothing. One for the app.
class AppSpeaker final : public QObject {
    Q_OBJECT
public:
    explicit AppSpeaker(QObject* parent = nullptr);
    ~AppSpeaker() override;

    // Says `message` once, when the turn of the event loop that asked is over; said again, it is spoken
    // again. Messages asked for in one turn (a run ending, and what the ending earned) are said as one, in
    // the order asked: a screen reader that took them one after another read the last one's words for each.
    void say(const QString& message);
    // The message last said.
    const QString& message() const noexcept { return message_; }

private:
    void speak();

    QString message_;
    QString pending_;
};

} // namespace drevan
