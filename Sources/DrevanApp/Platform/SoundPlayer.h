#pragma once

#include <QString>

namespace drevan {

// Short named sounds ("Glass", "Ping", "Pop", "Purr"). Playing never waits for the sound to end.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Starts the sound of that name at `volume` (0 ... 1); false when no sound has that name (nothing is
    // played then).
    virtual bool play(const QString& name, double volume) = 0;
    // The desktop's alert sound.
    virtual void beep() = 0;
};

} // namespace drevan
