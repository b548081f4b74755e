#pragma once

#include "DrevanApp/Shell/AppWindow.h"

#include <QObject>

class QDialog;

namespace drevan {

// Keeps the app's sheets and dialogs whole inside the available area of their screen with the window
// manager's frame, as the app's windows are: each takes the size it asks for where that fits, else the
// largest that does down to its minimum, else all the room there is with its content scrolling; it is
// fitted again once the window manager has framed it, when it draws another frame around it, when the scale
// of its screen changes while it is open, and when it grows while open. A sheet whose content scrolls keeps
// its buttons in place, its focus and its Tab order. Watches every dialog of the app from the moment it is
// made.
class SheetFit final : public QObject {
    Q_OBJECT
public:
    explicit SheetFit(DesktopGeometry desktop, QObject* parent = nullptr);
    ~SheetFit() override;

    // Fits `sheet` on its screen now, with the frame it has (or will most likely get). As it shows, only its
    // size: Qt then puts it over its window, and it is moved inside the screen once it is framed. The frame
    // is the one last read from the window manager, or with `readAgain` read from it now.
    enum class Fitting { size, sizeAndPlace };
    enum class FrameReading { asLastRead, readAgain };
    void fit(QDialog& sheet, Fitting fitting = Fitting::sizeAndPlace,
             FrameReading reading = FrameReading::asLastRead);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Follows `sheet` once it first shows: its frame as the window manager draws it, its screen's scale.
    void watch(QDialog& sheet);
    // Fits `sheet` once the events in hand are done, if it still shows then.
    void fitLater(QDialog& sheet, FrameReading reading = FrameReading::asLastRead);

    DesktopGeometry desktop_;
};

} // namespace drevan
