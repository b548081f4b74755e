// The tray panel's placeholder root, which stands until the panel's own view is wired in.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Shell/RootPlaceholder.h"

namespace drevan {

namespace {

std::unique_ptr<QWidget> root(RootPlaceholder::Kind kind, const QString& title,
                              std::optional<QString> error) {
    auto view = std::make_unique<RootPlaceholder>(kind);
    view->setTitle(title);
    view->setStorageError(error);
    return view;
}

void registerShellViews(GalleryRegistry& gallery) {
    gallery.add({QStringLiteral("panel-placeholder"), [](GalleryFixture&) {
                     return root(RootPlaceholder::Kind::panel, QString(), std::nullopt);
                 }});
}

const GalleryRegistration registration{&registerShellViews};

} // namespace

} // namespace drevan
