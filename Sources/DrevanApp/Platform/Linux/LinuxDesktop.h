#pragma once

#include "DrevanApp/Platform/Desktop.h"

#include <QDBusConnection>
#include <QObject>

namespace drevan {

// The desktop services on Linux: the clipboard, a modal save dialog, the preferred application for links,
// and the file manager's ShowItems (org.freedesktop.FileManager1) to reveal a file, else its folder.
class LinuxDesktop final : public QObject, public Desktop {
    Q_OBJECT
public:
    explicit LinuxDesktop(QDBusConnection bus, QObject* parent = nullptr);

    void setClipboardText(const QString& text) override;
    std::optional<QString> askSaveFileName(const QString& title, const QString& proposedName) override;
    void openUrl(const QUrl& url) override;
    void revealFile(const QString& path) override;

signals:
    // The reveal was handed to the file manager, or to the folder's application when none answered.
    void revealed(const QString& path, bool byFileManager);

private:
    QDBusConnection bus_;
};

} // namespace drevan
