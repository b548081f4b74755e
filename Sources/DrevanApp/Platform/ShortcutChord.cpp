/*
 * Decides whether a key combination may be the desktop-wide shortcut, both for a live
 * QKeyCombination and for stored portable key text. Both paths keep the same rule: Ctrl, Alt or
 * Meta must be present, or the key must be F1 to F35. Shift never qualifies on its own.
 */
#include "DrevanApp/Platform/ShortcutChord.h"

#include <QRegularExpression>
#include <QStringList>

namespace drevan::ShortcutChord {

namespace {

bool isFunctionKey(int key) {
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

constexpr Qt::KeyboardModifiers typingFree = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

bool acceptable(QKeyCombination chord) {
    return (chord.keyboardModifiers() & typingFree).toInt() != 0 || isFunctionKey(chord.key());
}

Stored meaning(const QString& portableText) {
    if (portableText.isEmpty())
        return Stored::none;
    // Portable text names the modifiers before the key, each followed by "+": "Ctrl+Alt+T", "Ctrl++" (the
    // plus key). Only the first chord counts, as only it is ever grabbed.
    QString chord = portableText.section(QStringLiteral(", "), 0, 0);
    QString key = chord;
    bool typingFreeModifier = false;
    static const QStringList modifierNames = {QStringLiteral("ctrl"), QStringLiteral("alt"),
                                              QStringLiteral("meta")};
    // Requiring plus > 0 keeps a leading '+' as the key, and plus < size - 1 stops at a trailing
    // '+'. So "Ctrl++" strips "Ctrl" at index 4 and leaves "+" as the key.
    for (qsizetype plus = chord.indexOf(QLatin1Char('+')); plus > 0 && plus < chord.size() - 1;
         plus = chord.indexOf(QLatin1Char('+'))) {
        const QString modifier = chord.left(plus).trimmed().toLower();
        // Once any Ctrl, Alt or Meta has been seen, later modifiers cannot clear the flag.
        typingFreeModifier = typingFreeModifier || modifierNames.contains(modifier);
        chord = chord.mid(plus + 1);
        key = chord;
    }
    // Example: "Shift+F5" gives "shift", which is not in the list, but the key "F5" matches, so it
    // is usable. "Shift+A" and "F36" give plainKey.
    static const QRegularExpression functionKey(QStringLiteral("^F([1-9]|[12][0-9]|3[0-5])$"),
                                                QRegularExpression::CaseInsensitiveOption);
    return typingFreeModifier || functionKey.match(key.trimmed()).hasMatch() ? Stored::usable
                                                                             : Stored::plainKey;
}

} // namespace drevan::ShortcutChord
