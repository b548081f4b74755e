#pragma once

#include "DrevanApp/Theme/IceSilver.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace drevan {

class GalleryFixture;

// One view of the gallery: `make` builds it over the fixture, already in the colour scheme being rendered
// (the application palette is set before it runs). An empty `size` renders the view at its size hint; a
// height of 0 takes the height the view asks for at the given width.
struct GalleryEntry final {
    QString name;
    std::function<std::unique_ptr<QWidget>(GalleryFixture&)> make;
    QSize size{};
};

// Every subsystem adds its views from its own file with one registration function:
//     static const GalleryRegistration registration{[](GalleryRegistry& gallery) { gallery.add({...}); }};
class GalleryRegistry final {
public:
    void add(GalleryEntry entry);
    const std::vector<GalleryEntry>& entries() const noexcept { return entries_; }

    // The registry the registrations of this program fill; read by the gallery's main only.
    static GalleryRegistry& program();

private:
    std::vector<GalleryEntry> entries_;
};

struct GalleryRegistration final {
    explicit GalleryRegistration(void (*registerEntries)(GalleryRegistry&));
};

// The entry's view as the gallery renders it: made over the fixture in `scheme` (the application's palette
// set to it first), out of keyboard use, shown offscreen at the entry's size, and the turn after its showing
// run. Throws what making it throws.
std::unique_ptr<QWidget> showGalleryView(const GalleryEntry& entry, GalleryFixture& fixture,
                                         ColorScheme scheme);

// The dialogs (alerts, sheets) the view has open over itself, each a window of its own.
QList<QDialog*> gallerySheets(const QWidget& view);

// The texts a view shows, one per line: label and button texts and the painted texts a widget lists in its
// `Theme::kPaintedTextsProperty`, in widget order (parts scrolled out of sight included, hidden parts left
// out), then the accessible names of painted items.
QStringList galleryTexts(const QWidget* root);

} // namespace drevan
