#pragma once

#include "DrevanApp/Platform/SoundPlayer.h"

#include <QStringList>

#include <vector>

namespace drevan::testing {

// Knows the app's four sound names; records what was played and every beep.
class FakeSoundPlayer final : public SoundPlayer {
public:
    struct Played final {
        QString name;
        double volume;
        friend bool operator==(const Played&, const Played&) = default;
    };

    bool play(const QString& name, double volume) override {
        if (!known.contains(name))
            return false;
        played.push_back({name, volume});
        return true;
    }
    void beep() override { ++beeps; }

    QStringList known{QStringLiteral("Glass"), QStringLiteral("Ping"), QStringLiteral("Pop"),
                      QStringLiteral("Purr")};
    std::vector<Played> played;
    int beeps = 0;
};

} // namespace drevan::testing
