#pragma once

#include <QKeyCombination>
#include <QString>

namespace drevan {

// The start/stop shortcut's recorder on the General settings page: what each key does to it and what it
// says. Focusing the recorder (Tab, a click) starts a recording; the first acceptable chord is recorded
// and the recording goes on, so that a next chord replaces it; Escape ends it with the shortcut kept, and
// Return or Space start it again, as they start editing any field.
namespace ShortcutRecorderPresentation {

// What a key pressed on the recorder does.
enum class KeyAction {
    ignore, // nothing: a modifier or lock key alone (its chord comes with the key), or a key while not
            // recording
    moveOn, // Tab or Shift+Tab: the focus moves on, the shortcut kept
    start,  // a recording starts
    keep,   // the recording ends with the shortcut in use kept
    clear,  // the shortcut is cleared: none is grabbed
    record, // the chord becomes the shortcut
    refuse, // the chord cannot be the shortcut: nothing changes and the line says why
};
KeyAction actionFor(QKeyCombination chord, bool recording);

// The line under the recorder after a chord was refused.
inline const QString refusal = QStringLiteral("Use Ctrl, Alt or Super with the key.");
// The line while a stored key without a modifier (from an earlier version) is not grabbed; `shown` is the
// key as the recorder shows it ("Return").
QString storedPlainKey(const QString& shown);
inline const QString inUse = QStringLiteral("This shortcut is already in use.");
inline const QString unavailable = QStringLiteral("Global shortcuts aren\u2019t available in this session.");

// What a screen reader is told after each result, the focus staying on the recorder: the chord recorded
// ("Ctrl+Alt+J"), the shortcut kept by Escape ("Ctrl+Alt+J kept", "No shortcut kept"), a clear.
QString recorded(const QString& shown);
QString kept(const QString& shown);
inline const QString cleared = QStringLiteral("Shortcut cleared");
// The Clear button as screen readers read it, with what it clears, in the row's words: heard alone, "Clear"
// said nothing of what it clears.
inline const QString clearAccessibleName = QStringLiteral("Clear Start / Stop shortcut");
// Told when Return or Space starts a recording again after Escape.
inline const QString started = QStringLiteral("Press the new shortcut.");

} // namespace ShortcutRecorderPresentation

} // namespace drevan
