/*
 * Decides what a key pressed on the shortcut recorder does and builds the words it shows or
 * speaks. actionFor depends only on the chord and on whether a recording is on, so the recorder
 * keeps that state itself.
 */
#include "DrevanApp/Settings/ShortcutRecorderPresentation.h"

#include "DrevanApp/Accessibility/ModifierKeys.h"
#include "DrevanApp/Platform/ShortcutChord.h"

namespace drevan::ShortcutRecorderPresentation {

KeyAction actionFor(QKeyCombination chord, bool recording) {
    const int key = chord.key();
    // A lone modifier or lock key, or a key Qt cannot name, does nothing.
    if (isModifierOrLockKey(key) || key == 0 || key == Qt::Key_unknown)
        return KeyAction::ignore;
    // Only Ctrl, Alt and Super make a key something else than its plain self: Shift+Tab moves back, and
    // Shift+Return is still Return.
    const bool plain = !(chord.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain) {
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return KeyAction::moveOn;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return KeyAction::clear;
        case Qt::Key_Escape:
            return recording ? KeyAction::keep : KeyAction::ignore;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // While recording, Return or Space is refused rather than recorded as a plain key;
            // otherwise it starts a recording.
            return recording ? KeyAction::refuse : KeyAction::start;
        default:
            break;
        }
    }
    if (!recording)
        return KeyAction::ignore;
    // Plain keys not handled above, and every chord with Ctrl, Alt or Super, reach ShortcutChord's
    // rules.
    return ShortcutChord::acceptable(chord) ? KeyAction::record : KeyAction::refuse;
}

QString storedPlainKey(const QString& shown) {
    return QStringLiteral("%1 alone isn\u2019t used as a shortcut. %2").arg(shown, refusal);
}

QString recorded(const QString& shown) {
    return shown;
}

QString kept(const QString& shown) {
    // An empty shortcut gives "No shortcut kept", not a bare " kept".
    return shown.isEmpty() ? QStringLiteral("No shortcut kept") : shown + QStringLiteral(" kept");
}

} // namespace drevan::ShortcutRecorderPresentation
