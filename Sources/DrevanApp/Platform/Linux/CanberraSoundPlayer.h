#pragma once

#include "DrevanApp/Platform/SoundPlayer.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace drevan {

// Plays tarnwick's own sounds through libcanberra. One canberra context lives on a thread of its own, so
// opening the audio device or reading a file never holds up the caller; without an audio device the
// sounds are simply not heard.
class CanberraSoundPlayer final : public SoundPlayer {
public:
    // `soundFolder` holds "<name>.wav" for each sound this player knows.
    explicit CanberraSoundPlayer(const QString& soundFolder);
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    // The folder of the installed sounds: share/tarnwick/sounds beside the executable's bin folder.
    static QString installedSoundFolder();

    // Starts `name` at `volume` (0 to 1) and returns at once; true when a sound of that name exists.
    // A volume of 0 plays nothing.
    bool play(const QString& name, double volume) override;
    // The desktop's alert sound (the sound theme's "bell" event).
    void beep() override;

    // The gain canberra is given for a volume, in decibels.
    static double decibels(double volume);

private:
    struct Worker;
    QStringList names_;
    QString folder_;
    std::unique_ptr<Worker> worker_;
};

} // namespace drevan
