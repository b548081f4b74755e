// The shell's views: the tray item's faces, idle and counting down, on the canvas and on a light and a dark
// panel, with the countdown label where hosts show one.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Shell/MenuBarArtwork.h"
#include "DrevanApp/Shell/TrayFace.h"
#include "DrevanApp/Theme/Theme.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

namespace drevan {

namespace {

// One row per background (the window canvas, a light panel #F6F5F4, a dark panel #2B2B2B): the faces at
// 22, 24 and 32 px in the ink for that background, the same outlined as where nothing tells the panel's
// shade, and while counting the 22 px face with the countdown label beside it as label hosts show it.
class TrayFacesView final : public QWidget {
public:
    explicit TrayFacesView(std::optional<QString> countdown) : countdown_(std::move(countdown)) {
        QStringList texts;
        for (const Row& row : rows())
            texts << row.caption;
        if (countdown_)
            texts << *countdown_ << *countdown_ << *countdown_;
        setProperty(Theme::kPaintedTextsProperty, texts);
        setAccessibleName(QStringLiteral("tarnwick"));
        setFixedSize(kCaption + kBand + 2 * kPadding, 3 * kRow + 2 * kPadding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
        const std::optional<QString> face =
            countdown_ ? std::optional(trayCountdownFace(*countdown_)) : std::nullopt;
        QFont font = QGuiApplication::font();
        font.setPixelSize(12);
        painter.setFont(font);
        int top = kPadding;
        for (const Row& row : rows()) {
            painter.setPen(Theme::color(IceSilver::secondaryInk, this));
            painter.drawText(QRect(kPadding, top, kCaption, kRow), Qt::AlignVCenter | Qt::AlignLeft,
                             row.caption);
            const QRect band(kPadding + kCaption, top + 2, kBand, kRow - 4);
            painter.fillRect(band, row.background);
            int x = band.left() + 8;
            const auto draw = [&](const TrayInk& ink) {
                for (const int side : {22, 24, 32}) {
                    painter.drawImage(x, band.center().y() - side / 2 + 1,
                                      MenuBarArtwork::trayFace(face, ink, side));
                    x += side + 8;
                }
                x += 16;
            };
            draw(row.ink);
            draw({ColorScheme::light, true});
            if (countdown_) {
                painter.drawImage(x, band.center().y() - 10, MenuBarArtwork::trayFace(face, row.ink, 22));
                painter.setPen(Theme::color(IceSilver::ink, row.ink.panel));
                painter.drawText(QRect(x + 26, band.top(), 60, band.height()),
                                 Qt::AlignVCenter | Qt::AlignLeft, *countdown_);
            }
            top += kRow;
        }
    }

private:
    struct Row final {
        QString caption;
        QColor background;
        TrayInk ink;
    };

    std::vector<Row> rows() const {
        const ColorScheme scheme = Theme::scheme(this);
        return {{QStringLiteral("canvas"), Theme::color(IceSilver::canvas, scheme), {scheme, false}},
                {QStringLiteral("light panel"), QColor(0xF6F5F4), {ColorScheme::light, false}},
                {QStringLiteral("dark panel"), QColor(0x2B2B2B), {ColorScheme::dark, false}}};
    }

    static constexpr int kPadding = 12;
    static constexpr int kCaption = 84;
    static constexpr int kBand = 2 * (22 + 24 + 32 + 3 * 8 + 16) + 96;
    static constexpr int kRow = 44;

    std::optional<QString> countdown_;
};

void registerShellViews(GalleryRegistry& gallery) {
    gallery.add({QStringLiteral("tray-glyph"), [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<TrayFacesView>(std::nullopt);
                 }});
    gallery.add({QStringLiteral("tray-countdown-24-59"), [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<TrayFacesView>(QStringLiteral("24:59"));
                 }});
    gallery.add({QStringLiteral("tray-countdown-00-42"), [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<TrayFacesView>(QStringLiteral("00:42"));
                 }});
    gallery.add({QStringLiteral("tray-countdown-125-00"), [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<TrayFacesView>(QStringLiteral("125:00"));
                 }});
}

const GalleryRegistration registration{&registerShellViews};

} // namespace

} // namespace drevan
