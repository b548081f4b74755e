// The shell's roots: the tray panel and the main window, the latter also with the load-error panel.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Shell/RootPlaceholder.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include <QDir>

namespace drevan {

namespace {

// The message the store gives when its file cannot be opened: a folder stands where the database should be.
QString storageErrorMessage(const GalleryFixture& fixture) {
    const QString folder = fixture.home() + QStringLiteral("/unopenable");
    QDir().mkpath(folder + QStringLiteral("/tarnwick.sqlite3"));
    try {
        SQLiteStore store((folder + QStringLiteral("/tarnwick.sqlite3")).toStdString(),
                          SQLiteAccessMode::readWrite);
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
    return QStringLiteral("The database could not be opened.");
}

std::unique_ptr<QWidget> root(RootPlaceholder::Kind kind, const QString& title,
                              std::optional<QString> error) {
    auto view = std::make_unique<RootPlaceholder>(kind);
    view->setTitle(title);
    view->setStorageError(error);
    return view;
}

void registerShellViews(GalleryRegistry& gallery) {
    const QSize mainWindow(1040, 720);
    gallery.add({QStringLiteral("panel-placeholder"), [](GalleryFixture&) {
                     return root(RootPlaceholder::Kind::panel, QString(), std::nullopt);
                 }});
    gallery.add({QStringLiteral("main-window-placeholder"),
                 [](GalleryFixture&) {
                     return root(RootPlaceholder::Kind::mainWindow, QStringLiteral("Focus"), std::nullopt);
                 },
                 mainWindow});
    gallery.add({QStringLiteral("main-window-storage-error"),
                 [](GalleryFixture& fixture) {
                     return root(RootPlaceholder::Kind::mainWindow, QStringLiteral("Focus"),
                                 storageErrorMessage(fixture));
                 },
                 mainWindow});
}

const GalleryRegistration registration{&registerShellViews};

} // namespace

} // namespace drevan
