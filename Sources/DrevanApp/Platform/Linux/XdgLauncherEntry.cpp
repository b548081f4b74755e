/*
 * Registers the app with the desktop by writing its entry into the applications folder under the
 * XDG data home: its Exec runs the launch path, its Icon is the given icon, and its StartupWMClass
 * matches the window class. A failed write is reported as one line through the error callback,
 * which writes to standard error unless another is given.
 */
#include "DrevanApp/Platform/Linux/XdgLauncherEntry.h"

#include "DrevanApp/Platform/Linux/DesktopEntryFile.h"
#include "DrevanApp/Platform/Linux/UserFolders.h"
#include "DrevanApp/Platform/PlatformTexts.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace drevan {

XdgLauncherEntry::XdgLauncherEntry(QString launchPath, QString icon,
                                   std::function<void(const QByteArray&)> errorLine)
    : launchPath_(std::move(launchPath)), icon_(std::move(icon)), errorLine_(std::move(errorLine)) {
    // The default writes straight to standard error, looping over partial writes; a write that
    // returns zero or fails ends it, with the rest of the line dropped.
    if (!errorLine_)
        errorLine_ = [](const QByteArray& line) {
            for (qsizetype written = 0; written < line.size();) {
                const ssize_t n = ::write(STDERR_FILENO, line.constData() + written, line.size() - written);
                if (n <= 0)
                    return;
                written += n;
            }
        };
}

// The entry's file lives at this folder joined with desktopFileName() and ".desktop".
QString XdgLauncherEntry::applicationsFolder() {
    return UserFolders::dataHome() + QStringLiteral("/applications");
}

QString XdgLauncherEntry::desktopFileName() {
    return QStringLiteral("dev.tarnwick.app.launch");
}

QString XdgLauncherEntry::iconName() {
    return QStringLiteral("dev.tarnwick.app");
}

QString XdgLauncherEntry::windowClass() {
    return QStringLiteral("tarnwick");
}

void XdgLauncherEntry::registerApplication() {
    const QDir folder(applicationsFolder());
    // Any entry under this other name is removed before the current one is written; when there is
    // none, the removal does nothing.
    QFile::remove(folder.filePath(QStringLiteral("dev.drevan.app.launch.desktop")));
    const QString failure =
        DesktopEntryFile::write(folder.filePath(desktopFileName() + QStringLiteral(".desktop")),
                                {
                                    {"Type", "Application"},
                                    {"Name", "tarnwick"},
                                    {"Comment", "Less noise. More deep work. A local focus app."},
                                    {"Keywords", "tarnwick;Pomodoro;focus timer;timer;"},
                                    {"Exec", DesktopEntryFile::execArgument(launchPath_)},
                                    {"Icon", icon_},
                                    {"Categories", "Utility;"},
                                    {"StartupWMClass", windowClass()},
                                });
    // An empty answer from the write means success; otherwise the platform's text and the
    // failure's own go out together as one line.
    if (!failure.isEmpty())
        errorLine_(PlatformText::launcherRegistrationFailed.toUtf8() + failure.toUtf8() + "\n");
}

} // namespace drevan
