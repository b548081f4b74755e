// The shortcut recorder of the General settings page in its three states.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Platform/GlobalShortcut.h"
#include "DrevanApp/Platform/Linux/ShortcutRecorder.h"
#include "DrevanApp/Theme/DevaruzCard.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace drevan {

namespace {

// A shortcut that stays in the state it was made with.
class FixedShortcut final : public GlobalShortcut {
public:
    FixedShortcut(QString combination, Registration state)
        : combination_(std::move(combination)), state_(state) {}
    void install(std::function<void()>) override {}
    QString shortcut() const override { return combination_; }
    Registration setShortcut(const QString& text) override {
        combination_ = text;
        return state_;
    }
    Registration registration() const override { return state_; }

private:
    QString combination_;
    Registration state_;
};

void registerPlatformViews(GalleryRegistry& gallery) {
    const QSize row(260 + 2 * CardMetrics::padding, 0);
    const auto recorder = [](QString combination, GlobalShortcut::Registration state) {
        return [combination, state](GalleryFixture&) -> std::unique_ptr<QWidget> {
            // The recorder keeps a reference: the shortcut lives as long as the gallery.
            static std::vector<std::unique_ptr<FixedShortcut>> shortcuts;
            shortcuts.push_back(std::make_unique<FixedShortcut>(combination, state));
            // In the card and with the room above and below that its settings row gives it, where its
            // buttons' focus rings show whole.
            auto card = std::make_unique<DevaruzCard>();
            auto* holder = new QWidget;
            auto* room = new QHBoxLayout(holder);
            room->setContentsMargins(0, 11, 0, 11);
            room->addWidget(new ShortcutRecorder(*shortcuts.back()));
            card->contentLayout()->addWidget(holder);
            return card;
        };
    };
    gallery.add({QStringLiteral("shortcut-recorder"),
                 recorder(QStringLiteral("Alt+Meta+F"), GlobalShortcut::Registration::registered), row});
    gallery.add({QStringLiteral("shortcut-recorder-in-use"),
                 recorder(QStringLiteral("Ctrl+Alt+G"), GlobalShortcut::Registration::inUse), row});
    gallery.add({QStringLiteral("shortcut-recorder-unavailable"),
                 recorder(QStringLiteral("Alt+Meta+F"), GlobalShortcut::Registration::unavailable), row});
}

const GalleryRegistration registration{&registerPlatformViews};

} // namespace

} // namespace drevan
