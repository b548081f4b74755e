// The shell's views: the tray item's artwork, idle and counting down.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Shell/MenuBarArtwork.h"
#include "DrevanApp/Theme/Theme.h"

#include <QPainter>
#include <QWidget>

#include <optional>

namespace drevan {

namespace {

// The tray image as the tray shows it: in the scheme's ink on the scheme's canvas.
class TrayImageView final : public QWidget {
public:
    explicit TrayImageView(std::optional<QString> countdown) : countdown_(std::move(countdown)) {
        const QImage image =
            MenuBarArtwork::image(countdown_, Theme::color(IceSilver::ink, ColorScheme::light));
        setFixedSize(image.size());
        setAccessibleName(QStringLiteral("tarnwick"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
        painter.drawImage(0, 0, MenuBarArtwork::image(countdown_, Theme::color(IceSilver::ink, this)));
    }

private:
    std::optional<QString> countdown_;
};

void registerShellViews(GalleryRegistry& gallery) {
    gallery.add({QStringLiteral("tray-glyph"), [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<TrayImageView>(std::nullopt);
                 }});
    gallery.add({QStringLiteral("tray-countdown-24-59"), [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<TrayImageView>(QStringLiteral("24:59"));
                 }});
    gallery.add({QStringLiteral("tray-countdown-125-00"), [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<TrayImageView>(QStringLiteral("125:00"));
                 }});
}

const GalleryRegistration registration{&registerShellViews};

} // namespace

} // namespace drevan
