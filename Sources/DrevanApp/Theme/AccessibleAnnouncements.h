#pragma once

#include <QObject>

namespace drevan {

// What screen readers are told, in the order they need it, for the whole application:
// - A text field taking the focus by Tab announces its focus before the selection and caret it sets up;
//   Qt announces them first, and a screen reader that follows the caret to the field then takes the focus
//   event for one it already has and says nothing.
// - A menu opened from the keyboard (the menu key, Shift+F10, Space on a menu button) opens with its first
//   item active, so that item is spoken at once rather than after the first arrow key; a menu opened by the
//   mouse opens with none, as before.
// Installed once on the application, before the first window.
class AccessibleAnnouncements final : public QObject {
public:
    explicit AccessibleAnnouncements(QObject* parent = nullptr);

    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the last press the user made was a key rather than a mouse button.
    bool keyboardLast_ = false;
};

} // namespace drevan
