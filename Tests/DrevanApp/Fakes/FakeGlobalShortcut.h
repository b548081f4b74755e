#pragma once

#include "DrevanApp/Platform/GlobalShortcut.h"
#include "DrevanApp/Platform/ShortcutChord.h"

#include <utility>

namespace drevan::testing {

// Keeps the installed action; `release()` is the user letting go of the keys.
class FakeGlobalShortcut final : public GlobalShortcut {
public:
    void install(std::function<void()> installed) override {
        action = std::move(installed);
        ++installs;
    }
    QString shortcut() const override { return combination; }
    Registration setShortcut(const QString& portableText) override {
        combination = portableText;
        return registration();
    }
    Registration registration() const override {
        if (combination.isEmpty())
            return Registration::none;
        // A key without Ctrl, Alt or Super is never grabbed, as on the desktop.
        return ShortcutChord::meaning(combination) == ShortcutChord::Stored::plainKey ? Registration::refused
                                                                                      : Registration::registered;
    }

    void release() {
        if (action)
            action();
    }

    std::function<void()> action;
    int installs = 0;
    QString combination = QStringLiteral("Alt+Meta+F");
};

} // namespace drevan::testing
