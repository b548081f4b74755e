#pragma once

#include <QWidget>

class QKeySequenceEdit;
class QLabel;
class QToolButton;

namespace drevan {

class GlobalShortcut;
class SpokenNotice;

// The recorder of the start/stop shortcut on the General settings page: records one key combination,
// makes it the active shortcut at once, clears it, and says when the desktop will not let it work. The
// keyboard focus stays on it after a recording, as on any field after typing.
class ShortcutRecorder final : public QWidget {
public:
    explicit ShortcutRecorder(GlobalShortcut& shortcut, QWidget* parent = nullptr);

    // The line under the recorder; empty while the shortcut works or none is chosen.
    QString message() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void record();
    void clear();
    void showState();

    GlobalShortcut& shortcut_;
    QKeySequenceEdit* editor_;
    QToolButton* clearButton_;
    QLabel* message_;
    SpokenNotice* notice_;
    bool forwarding_ = false; // a key press being handed to the editor by eventFilter
};

} // namespace drevan
