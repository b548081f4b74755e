#pragma once

#include <QKeyCombination>
#include <QWidget>

class QKeyEvent;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace drevan {

class GlobalShortcut;
class SpokenNotice;

// The recorder of the start/stop shortcut on the General settings page: records one key combination and
// makes it the active shortcut at once, refuses a key without Ctrl, Alt or Super with a line that says
// so, keeps the shortcut on Escape, clears it on Backspace, Delete or "Clear", and says when the desktop
// will not let it work. What each key does is ShortcutRecorderPresentation's; every result is told to
// screen readers, the keyboard focus staying on the recorder as on any field after typing.
class ShortcutRecorder final : public QWidget {
public:
    explicit ShortcutRecorder(GlobalShortcut& shortcut, QWidget* parent = nullptr);

    // The line under the recorder; empty while the shortcut works or none is chosen.
    QString message() const;
    // Whether the next chord pressed on it is recorded: from the focus arriving, a click, Return, Space or a
    // clear until Escape. The empty field says "Press shortcut" only then.
    bool isRecording() const noexcept { return recording_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void record(QKeyCombination chord);
    void refuse();
    void keep();
    void clear();
    void setRecording(bool recording);
    void showShortcut();
    void showState();
    QString shownShortcut() const;

    GlobalShortcut& shortcut_;
    QKeySequenceEdit* editor_;
    QLineEdit* field_;
    QToolButton* clearButton_;
    QLabel* message_;
    SpokenNotice* notice_;
    QString pressShortcut_;
    bool recording_ = true;
    bool refused_ = false;    // the line says why the last chord was refused
    bool forwarding_ = false; // a key press, or the shortcut in use, being handed to the editor
};

} // namespace drevan
