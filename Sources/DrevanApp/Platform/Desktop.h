#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace drevan {

// The desktop services the model reaches for: clipboard, save dialog, links and the file manager.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Replaces the clipboard's content with plain text.
    virtual void setClipboardText(const QString& text) = 0;
    // A modal save dialog titled `title` (the command that asked for it, "Export CSV") proposing
    // `proposedName` (folder creation allowed, extension shown); the chosen path, or nullopt when the user
    // cancelled.
    virtual std::optional<QString> askSaveFileName(const QString& title, const QString& proposedName) = 0;
    // Opens a link in the user's preferred application.
    virtual void openUrl(const QUrl& url) = 0;
    // Shows the file selected in the file manager, else its folder.
    virtual void revealFile(const QString& path) = 0;
};

} // namespace drevan
