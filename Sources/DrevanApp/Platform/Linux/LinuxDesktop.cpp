/*
 * Provides the Linux desktop services. Clipboard text goes to Qt's application clipboard, and
 * links go to the preferred application through QDesktopServices. A save name comes from a modal
 * QFileDialog. A file is revealed by asking the session bus's file manager to show it, falling
 * back to opening its folder when there is no bus connection or the call fails. Because the D-Bus
 * call is asynchronous, the outcome of a reveal arrives later through the revealed signal.
 */
#include "DrevanApp/Platform/Linux/LinuxDesktop.h"

#include "DrevanApp/Accessibility/SheetTitle.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace drevan {

LinuxDesktop::LinuxDesktop(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

void LinuxDesktop::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

std::optional<QString> LinuxDesktop::askSaveFileName(const QString& title, const QString& proposedName) {
    QFileDialog dialog(QApplication::activeWindow());
    titleSheet(dialog, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(QDir::homePath());
    dialog.selectFile(proposedName);
    // Only the last suffix of the proposed name is used, both as the default suffix and as the
    // first filter. For "notes.tar.gz" the suffix is "gz", giving "GZ (*.gz)" before "All files
    // (*)". A name without a dot gets no filters.
    const QString suffix = QFileInfo(proposedName).suffix();
    if (!suffix.isEmpty()) {
        dialog.setDefaultSuffix(suffix);
        dialog.setNameFilters(
            {QStringLiteral("%1 (*.%2)").arg(suffix.toUpper(), suffix), QStringLiteral("All files (*)")});
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    // A cancelled dialog and an accepted one with no selection both give no answer.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void LinuxDesktop::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

void LinuxDesktop::revealFile(const QString& path) {
    // The folder comes from the absolute path, so a relative path still opens the right folder.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(absolute).absolutePath());
    if (!bus_.isConnected()) {
        QDesktopServices::openUrl(folder);
        emit revealed(absolute, false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // A URI in its encoded form: spaces and non-ASCII letters of the path as percent escapes.
    call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
    // The watcher is parented to this object, so it is freed with it if no reply ever comes.
    // Otherwise the handler deletes it.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, absolute, folder](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<> reply = *w;
                w->deleteLater();
                if (reply.isError())
                    QDesktopServices::openUrl(folder);
                // byFileManager is true only when ShowItems returned without error.
                emit revealed(absolute, !reply.isError());
            });
}

} // namespace drevan
