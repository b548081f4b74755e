// The shell's views: the tray item's faces, idle and counting down, on the canvas and on a light, a dark and
// a mid-tone panel, with the countdown label where hosts show one; and every face on every stock panel.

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

// One row per background (the window canvas, a light panel #F6F5F4, a dark panel #2B2B2B, waybar's mid-tone
// #2980B9): the faces at 16, 22, 24 and 32 px in the ink for that background, the same in the other ink, as
// where the desktop says the wrong shade, and while counting the 22 px face with the countdown label beside
// it as label hosts show it.
class TrayFacesView final : public QWidget {
public:
    explicit TrayFacesView(std::optional<QString> countdown) : countdown_(std::move(countdown)) {
        QStringList texts;
        for (const Row& row : rows())
            texts << row.caption;
        if (countdown_)
            texts << *countdown_ << *countdown_ << *countdown_ << *countdown_;
        // Stores every string that paintEvent draws by hand: the four row captions, then, while
        // counting, the countdown once more for each of the four rows, since each row paints its
        // own label.
        setProperty(Theme::kPaintedTextsProperty, texts);
        setAccessibleName(QStringLiteral("tarnwick"));
        // The width is the caption column plus the band plus padding on both sides, 104 + 380 + 24
        // = 508. The height is four rows plus padding, 4 × 44 + 24 = 200.
        setFixedSize(kCaption + kBand + 2 * kPadding, 4 * kRow + 2 * kPadding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
        // The face is worked out once per paint. With no countdown it is nullopt, which stands for
        // the idle glyph. The same face is then drawn at every size, in both inks and on every
        // row.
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
            // The band is inset 2 px at the top and bottom of its 44 px row, so the rows' colours
            // are separated by a strip of canvas.
            const QRect band(kPadding + kCaption, top + 2, kBand, kRow - 4);
            painter.fillRect(band, row.background);
            int x = band.left() + 8;
            // Each call draws the four sizes left to right, 8 px apart, then leaves a 16 px gap.
            // That advances x by 94 + 32 + 16 = 142, and `x` carries over, so the second call
            // starts after the first.
            const auto draw = [&](const TrayInk& ink) {
                for (const int side : {16, 22, 24, 32}) {
                    // Centres each image on the band. Subtracting side / 2 and adding 1 gives a 16
                    // px face a top 7 px above the band's centre row.
                    painter.drawImage(x, band.center().y() - side / 2 + 1,
                                      MenuBarArtwork::trayFace(face, ink, side));
                    x += side + 8;
                }
                x += 16;
            };
            draw(row.ink);
            // Draws the opposite ink: light on the dark panel and dark on every other row. This
            // shows the face as it looks when the desktop reports the wrong shade.
            draw({row.ink.panel == ColorScheme::dark ? ColorScheme::light : ColorScheme::dark});
            if (countdown_) {
                // The 22 px face, lifted by 22 / 2 − 1 = 10 to match the centring above. The label
                // starts 26 px further on, in a 60 px box that still fits in the band: 8 + 284 +
                // 26 + 60 = 378 of 380.
                painter.drawImage(x, band.center().y() - 10, MenuBarArtwork::trayFace(face, row.ink, 22));
                // The label's ink is resolved against the row's panel scheme rather than the
                // widget's, so it stays readable on the coloured band.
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
        // Only the canvas row follows the widget's current scheme, for both its background and its
        // ink. The other three rows use fixed colours and a fixed ink.
        const ColorScheme scheme = Theme::scheme(this);
        return {{QStringLiteral("canvas"), Theme::color(IceSilver::canvas, scheme), {scheme}},
                {QStringLiteral("light panel"), QColor(0xF6F5F4), {ColorScheme::light}},
                {QStringLiteral("dark panel"), QColor(0x2B2B2B), {ColorScheme::dark}},
                {QStringLiteral("mid-tone panel"), QColor(0x2980B9), {ColorScheme::light}}};
    }

    static constexpr int kPadding = 12;
    static constexpr int kCaption = 104;
    // Room for two ink runs of 142 px each (four sizes, 4 × 8 px gaps, a 16 px trailing gap), plus
    // 96 px for the lead-in and the countdown face and label: 284 + 96 = 380.
    static constexpr int kBand = 2 * (16 + 22 + 24 + 32 + 4 * 8 + 16) + 96;
    static constexpr int kRow = 44;

    std::optional<QString> countdown_;
};

// Every face at the 16 and 22 px that panels ask for, in both inks, on each stock panel background: light
// (#F6F5F4, #EDECEB), dark (#2B2B2B, #353535, GNOME's black bar) and waybar's mid-tone #2980B9.
class TrayStockPanelsView final : public QWidget {
public:
    TrayStockPanelsView() {
        QStringList texts;
        for (const Panel& panel : panels())
            texts << panel.caption;
        setProperty(Theme::kPaintedTextsProperty, texts);
        setAccessibleName(QStringLiteral("tarnwick"));
        // Each ink run draws four faces at 16 and 22 px, each followed by 6 px, giving 4 × 50 =
        // 200, plus a 16 px gap. Two runs and an 8 px lead-in make 440, so the widget is 72 + 440
        // + 24 = 536 wide and 6 × 32 + 24 = 216 tall.
        const int faces = 8 + 2 * (int(std::size(kFaces)) * (16 + 22 + 2 * 6) + 16);
        setFixedSize(kCaption + faces + 2 * kPadding, int(panels().size()) * kRow + 2 * kPadding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
        QFont font = QGuiApplication::font();
        font.setPixelSize(12);
        painter.setFont(font);
        int top = kPadding;
        for (const Panel& panel : panels()) {
            painter.setPen(Theme::color(IceSilver::secondaryInk, this));
            painter.drawText(QRect(kPadding, top, kCaption, kRow), Qt::AlignVCenter | Qt::AlignLeft,
                             panel.caption);
            // Unlike TrayFacesView, the band takes whatever width is left after the caption column
            // and padding. The fixed size set in the constructor decides how wide it is.
            const QRect band(kPadding + kCaption, top + 2, width() - 2 * kPadding - kCaption, kRow - 4);
            painter.fillRect(band, panel.background);
            int x = band.left() + 8;
            for (const ColorScheme ink : {ColorScheme::light, ColorScheme::dark}) {
                for (const char* face : kFaces)
                    for (const int side : {16, 22}) {
                        // Tests the first character, so the empty entry in kFaces gives nullopt
                        // and is drawn as the glyph. Every other entry is passed on as its text.
                        const std::optional<QString> minutes =
                            *face ? std::optional(QString::fromLatin1(face)) : std::nullopt;
                        painter.drawImage(x, band.center().y() - side / 2 + 1,
                                          MenuBarArtwork::trayFace(minutes, {ink}, side));
                        x += side + 6;
                    }
                x += 16;
            }
            top += kRow;
        }
    }

private:
    struct Panel final {
        QString caption;
        QColor background;
    };

    // Static, so it can be called from the constructor to size the widget before any paint. The
    // captions are the background hex values themselves.
    static std::vector<Panel> panels() {
        return {
            {QStringLiteral("#F6F5F4"), QColor(0xF6F5F4)},  {QStringLiteral("#EDECEB"), QColor(0xEDECEB)},
            {QStringLiteral("#2B2B2B"), QColor(0x2B2B2B)},  {QStringLiteral("#353535"), QColor(0x353535)},
            {QStringLiteral("#000000"), QColor(Qt::black)}, {QStringLiteral("#2980B9"), QColor(0x2980B9)}};
    }

    // The glyph (empty), then minutes and hours.
    static constexpr const char* kFaces[] = {"", "25", "1", "3h"};
    static constexpr int kPadding = 12;
    static constexpr int kCaption = 72;
    static constexpr int kRow = 32;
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
    gallery.add({QStringLiteral("tray-stock-panels"), [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<TrayStockPanelsView>();
                 }});
}

// Hands registerShellViews to GalleryRegistration during static initialisation. The anonymous
// namespace gives `registration` internal linkage, so each gallery file can use the same name.
const GalleryRegistration registration{&registerShellViews};

} // namespace

} // namespace drevan
