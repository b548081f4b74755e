#pragma once

#include <QString>

#include <functional>

namespace drevan {

// The system-wide start/stop shortcut "tarnwick.toggleTimer" (default Super+Alt+F). It acts when the keys
// are released, never while they are held.
class GlobalShortcut {
public:
    // Whether the chosen combination is active. `refused`: the stored combination is a key without Ctrl, Alt
    // or Super (ShortcutChord.h), kept as it is but never grabbed, as it would take that key from every
    // program.
    enum class Registration { registered, none, inUse, unavailable, refused };

    virtual ~GlobalShortcut() = default;

    // Calls `action` on a later turn of the main thread after each release of the shortcut.
    virtual void install(std::function<void()> action) = 0;
    // The chosen combination as portable key text ("Alt+Meta+F"); empty when the user chose none.
    virtual QString shortcut() const = 0;
    // Stores and grabs a new combination (empty: none).
    virtual Registration setShortcut(const QString& portableText) = 0;
    virtual Registration registration() const = 0;
};

} // namespace drevan
