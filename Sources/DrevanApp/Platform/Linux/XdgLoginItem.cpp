/*
 * Keeps the app's start-at-login setting as a desktop entry file under the user's config folder.
 * isEnabled reads that file and two of its keys; setEnabled first compares against that reading,
 * then writes the entry through DesktopEntryFile or deletes the file. Failures surface as
 * std::runtime_error, carrying either DesktopEntryFile's message or the C library's text for
 * errno.
 */
#include "DrevanApp/Platform/Linux/XdgLoginItem.h"

#include "DrevanApp/Platform/Linux/DesktopEntryFile.h"
#include "DrevanApp/Platform/Linux/UserFolders.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace drevan {

XdgLoginItem::XdgLoginItem(QString launchPath, QString icon)
    : launchPath_(std::move(launchPath)), icon_(std::move(icon)) {}

QString XdgLoginItem::entryPath() {
    return UserFolders::configHome() + QStringLiteral("/autostart/tarnwick.desktop");
}

bool XdgLoginItem::isEnabled() const {
    const QString path = entryPath();
    if (!QFileInfo(path).isFile())
        return false;
    // The comparisons are exact, so a value such as "True" or "0" does not turn the entry off.
    return DesktopEntryFile::read(path, QStringLiteral("Hidden")) != QStringLiteral("true") &&
           DesktopEntryFile::read(path, QStringLiteral("X-GNOME-Autostart-enabled")) !=
               QStringLiteral("false");
}

void XdgLoginItem::setEnabled(bool enabled) {
    // Because of this early return, enabling an entry that is already on never rewrites it, even
    // when launchPath_ or icon_ differ from what the file holds.
    if (enabled == isEnabled())
        return;
    const QString path = entryPath();
    if (enabled) {
        const QString failure =
            DesktopEntryFile::write(path, {
                                              {"Type", "Application"},
                                              {"Name", "tarnwick"},
                                              {"Exec", DesktopEntryFile::execArgument(launchPath_)},
                                              {"Icon", icon_},
                                              {"X-GNOME-Autostart-enabled", "true"},
                                          });
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        return;
    }
    // A file that is already gone when it is removed counts as done. Any other failure reports
    // errno's text.
    if (std::remove(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw std::runtime_error(std::strerror(errno));
}

} // namespace drevan
