// The theme's views: palette, phase rings, buttons, backgrounds, card, project labels, mark.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Theme/DevaruzCard.h"
#include "DrevanApp/Theme/FocusBracketMark.h"
#include "DrevanApp/Theme/GraphiteBackground.h"
#include "DrevanApp/Theme/PhaseRing.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/ProjectLabelView.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

namespace drevan {

namespace {

// A page in the canvas colour around one view.
class Canvas final : public QWidget {
public:
    // The column is the only layout: padding on all four sides and 12 px between views.
    explicit Canvas(int padding) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(padding, padding, padding, padding);
        layout->setSpacing(12);
    }
    // The static_cast holds only because the constructor installed a QVBoxLayout as this widget's
    // layout.
    QVBoxLayout* column() const { return static_cast<QVBoxLayout*>(layout()); }

protected:
    // Fills the whole rect, padding included, with the canvas colour resolved for this widget. The
    // child views paint over it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
    }
};

// Reparents the raw view into the canvas, so the returned unique_ptr owns both. Callers pass a
// freshly allocated view and keep no other owner.
std::unique_ptr<QWidget> around(QWidget* view, int padding = 16) {
    auto canvas = std::make_unique<Canvas>(padding);
    view->setParent(canvas.get());
    canvas->column()->addWidget(view);
    return canvas;
}

// The twelve named colours, then the six project colours, 24 by 24 each in one row.
class PaletteView final : public QWidget {
public:
    PaletteView() {
        QStringList names;
        for (const auto& named : IceSilver::namedColors()) {
            colors_.push_back(*named.color);
            // Passes the length explicitly, so the conversion does not depend on a terminator
            // after the name's characters.
            names << QString::fromUtf8(named.name.data(), static_cast<qsizetype>(named.name.size()));
        }
        for (const ProjectColor color : kAllProjectColors) {
            // Keeps the AdaptiveColor rather than a fixed QColor, so paintEvent resolves each
            // swatch against this widget's scheme.
            colors_.push_back(displayColor(color));
            const auto raw = rawValue(color);
            names << QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
        }
        // Swatches have no texts; their names stand in the accessible-name part of the text file.
        setAccessibleName(names.join(QLatin1Char('\n')));
        // The width grows 24 px per colour collected above, so the row always fits every swatch.
        setFixedSize(static_cast<int>(colors_.size()) * 24, 24);
    }

protected:
    // Swatch i is filled at x = i × 24; for example, the third colour covers x 48 to 71.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (std::size_t i = 0; i < colors_.size(); ++i)
            painter.fillRect(static_cast<int>(i) * 24, 0, 24, 24, Theme::color(colors_[i], this));
    }

private:
    std::vector<AdaptiveColor> colors_;
};

// The ring is 180 px with no padding around it. The registrations below pass progress values below
// 0 and above 1 so the gallery shows how the ring draws them.
std::unique_ptr<QWidget> ring(double progress, std::optional<TimerPhase> phase, const QString& time,
                              bool idle) {
    auto* view = new PhaseRing(180);
    view->setState(progress, phase, time, idle, false);
    return around(view, 0);
}

// The button is parented to the page by `around` before accessibility settings go on the page. Its
// enabled, pressed and hovered states are set afterwards.
std::unique_ptr<QWidget> primary(bool enabled, bool pressed, bool hovered,
                                 AccessibilitySettings settings = {}) {
    auto* button = new PrimaryButton(QStringLiteral("Start focus"));
    auto page = around(button);
    Theme::setAccessibility(page.get(), settings);
    button->setEnabled(enabled);
    button->setDown(pressed);
    button->setHovered(hovered, false);
    return page;
}

std::unique_ptr<QWidget> secondary(bool pressed) {
    auto* button = new SecondaryButton(QStringLiteral("Not now"), 12);
    button->setDown(pressed);
    return around(button);
}

// Fills only the name and colour, leaving every other field of FocusProject at its default.
FocusProject project(const char* name, ProjectColor color) {
    FocusProject p;
    p.name = name;
    p.color = color;
    return p;
}

void registerThemeViews(GalleryRegistry& gallery) {
    gallery.add({QStringLiteral("palette"), [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<PaletteView>();
                 }});
    // Idle, with no phase, showing a partial progress of 0.4 and the full 25:00.
    gallery.add({QStringLiteral("phase-ring-idle"),
                 [](GalleryFixture&) { return ring(0.4, std::nullopt, QStringLiteral("25:00"), true); }});
    gallery.add({QStringLiteral("phase-ring-focus-0.2"), [](GalleryFixture&) {
                     return ring(0.2, TimerPhase::focus, QStringLiteral("05:00"), false);
                 }});
    gallery.add({QStringLiteral("phase-ring-below-0"), [](GalleryFixture&) {
                     return ring(-0.2, TimerPhase::shortBreak, QStringLiteral("00:00"), false);
                 }});
    gallery.add({QStringLiteral("phase-ring-above-1"), [](GalleryFixture&) {
                     return ring(1.7, TimerPhase::longBreak, QStringLiteral("15:00"), false);
                 }});

    // Buttons span the width they are offered.
    const QSize buttonWidth(300, 0);
    gallery.add({QStringLiteral("primary-button"),
                 [](GalleryFixture&) { return primary(true, false, false); }, buttonWidth});
    gallery.add({QStringLiteral("primary-button-disabled"),
                 [](GalleryFixture&) { return primary(false, false, false); }, buttonWidth});
    gallery.add({QStringLiteral("primary-button-pressed"),
                 [](GalleryFixture&) { return primary(true, true, true); }, buttonWidth});
    gallery.add({QStringLiteral("primary-button-hovered"),
                 [](GalleryFixture&) { return primary(true, false, true); }, buttonWidth});
    gallery.add({QStringLiteral("primary-button-high-contrast"),
                 [](GalleryFixture&) {
                     // The only primary-button entry with non-default accessibility settings: just
                     // the third flag is set.
                     return primary(true, false, false, AccessibilitySettings{false, false, true});
                 },
                 buttonWidth});
    gallery.add(
        {QStringLiteral("secondary-button"), [](GalleryFixture&) { return secondary(false); }, buttonWidth});
    gallery.add({QStringLiteral("secondary-button-pressed"), [](GalleryFixture&) { return secondary(true); },
                 buttonWidth});

    gallery.add({QStringLiteral("card"),
                 [](GalleryFixture&) {
                     // Built with new and handed to `around`, whose canvas takes ownership. The 20
                     // px padding leaves room around the card's edges.
                     auto* card = new DevaruzCard;
                     card->contentLayout()->setSpacing(6);
                     card->contentLayout()->addWidget(new ThemedLabel(QStringLiteral("Timer"), IceSilver::ink,
                                                                      TypeScale::headline, QFont::DemiBold));
                     auto* body = new ThemedLabel(
                         QStringLiteral("Focus 25 min · Short break 5 min · Long break 15 min"),
                         IceSilver::secondaryInk, TypeScale::callout);
                     body->setWordWrap(true);
                     card->contentLayout()->addWidget(body);
                     return around(card, 20);
                 },
                 QSize(360, 0)});
    gallery.add({QStringLiteral("graphite-background"),
                 [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<GraphiteBackground>(IceSilver::canvas, false);
                 },
                 QSize(340, 200)});
    gallery.add({QStringLiteral("graphite-background-metallic"),
                 [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<GraphiteBackground>(IceSilver::canvas, true);
                 },
                 QSize(340, 200)});
    gallery.add(
        {QStringLiteral("project-labels"),
         [](GalleryFixture&) -> std::unique_ptr<QWidget> {
             // Order: a label with neither project nor note, then one per project colour, then a
             // project with a note, a note alone, and a name long enough to be cut short.
             auto page = std::make_unique<Canvas>(16);
             page->column()->setSpacing(8);
             page->column()->addWidget(new ProjectLabelView(std::nullopt, std::nullopt));
             const char* names[] = {"Thesis", "Garden", "Reading", "Tax return", "Piano", "Errands"};
             // The name is picked by the colour's integer value. `names` must therefore have an
             // entry for every ProjectColor value, starting from 0.
             for (const ProjectColor color : kAllProjectColors)
                 page->column()->addWidget(
                     new ProjectLabelView(project(names[static_cast<int>(color)], color), std::nullopt));
             page->column()->addWidget(new ProjectLabelView(project("Thesis", ProjectColor::blue),
                                                            QStringLiteral("Chapter 3 draft")));
             page->column()->addWidget(new ProjectLabelView(std::nullopt, QStringLiteral("Deep work")));
             page->column()->addWidget(new ProjectLabelView(
                 project("A project name long enough to be cut short at the end of the row",
                         ProjectColor::mint),
                 std::nullopt));
             return page;
         },
         QSize(220, 0)});
    // Fixed at 62 px, so with 16 px of canvas on every side the page is 94 by 94.
    gallery.add({QStringLiteral("bracket-mark-62"), [](GalleryFixture&) {
                     auto* mark = new FocusBracketMark(3);
                     mark->setFixedSize(62, 62);
                     return around(mark, 16);
                 }});
}

// Registers this file's views in the same way as the other gallery files, under its own internal
// `registration`.
const GalleryRegistration registration{&registerThemeViews};

} // namespace

} // namespace drevan
