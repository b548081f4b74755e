// The General and Data & MCP settings tabs over a real store in a fresh HOME, the Data & MCP page's two
// sheets alone and the clear-history one open over its page, and the General page's shortcut recorder in
// each of its states.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Platform/GlobalShortcut.h"
#include "DrevanApp/Settings/ClearHistorySheet.h"
#include "DrevanApp/Settings/DataSettingsPage.h"
#include "DrevanApp/Settings/MCPSetupSheet.h"
#include "DrevanApp/Settings/SettingsView.h"
#include "DrevanApp/Settings/ShortcutRecorder.h"
#include "DrevanApp/Theme/DevaruzCard.h"
#include "DrevanApp/Theme/ThemeLooks.h"
#include "Support/AppTestEnvironment.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace drevan {
namespace {

// Owns the model the settings view watches; the view goes first. With `clearingHistory`, a minute's session
// is stored and the Data & MCP page opens its clear-history sheet over the host once it shows.
class SettingsPagesGalleryHost final : public QWidget {
public:
    SettingsPagesGalleryHost(SettingsTab tab, std::optional<QString> serverPath, bool clearingHistory = false)
        : clearingHistory_(clearingHistory) {
        env.bundle.mcpPath = std::move(serverPath);
        AppModel& model = env.makeModel();
        if (clearingHistory_) {
            model.startFocus();
            env.advance(60);
            model.stop();
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new SettingsView(SettingsContext{model, env.time}, this);
        view_->select(tab);
        layout->addWidget(view_);
    }
    ~SettingsPagesGalleryHost() override { delete view_; }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (!std::exchange(clearingHistory_, false))
            return;
        // The sheet is window-modal over the host, which must be a shown window first.
        QTimer::singleShot(0, this, [this] {
            if (auto* page = qobject_cast<DataSettingsPage*>(view_->page()))
                page->setShowingClearHistory(true);
        });
    }

private:
    testing::AppTestEnvironment env;
    SettingsView* view_;
    bool clearingHistory_;
};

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

void registerRecorders(GalleryRegistry& gallery) {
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
    using Registration = GlobalShortcut::Registration;
    gallery.add({QStringLiteral("shortcut-recorder"),
                 recorder(QStringLiteral("Alt+Meta+F"), Registration::registered), row});
    gallery.add({QStringLiteral("shortcut-recorder-in-use"),
                 recorder(QStringLiteral("Ctrl+Alt+G"), Registration::inUse), row});
    gallery.add({QStringLiteral("shortcut-recorder-unavailable"),
                 recorder(QStringLiteral("Alt+Meta+F"), Registration::unavailable), row});
    // A key without a modifier stored by an earlier version.
    gallery.add({QStringLiteral("shortcut-recorder-plain-key"),
                 recorder(QStringLiteral("Return"), Registration::refused), row});
}

void registerSettingsPages(GalleryRegistry& gallery) {
    registerRecorders(gallery);
    // The main window's detail area.
    const QSize detail(852, 720);
    gallery.add({QStringLiteral("settings-general"),
                 [](GalleryFixture&) {
                     return std::make_unique<SettingsPagesGalleryHost>(SettingsTab::general, std::nullopt);
                 },
                 detail});
    gallery.add({QStringLiteral("settings-data-mcp-present"),
                 [](GalleryFixture&) {
                     return std::make_unique<SettingsPagesGalleryHost>(
                         SettingsTab::data,
                         QStringLiteral("/home/ann/.local/lib/tarnwick/current/bin/DrevanMCP"));
                 },
                 detail});
    gallery.add({QStringLiteral("settings-data-mcp-absent"),
                 [](GalleryFixture&) {
                     return std::make_unique<SettingsPagesGalleryHost>(SettingsTab::data, std::nullopt);
                 },
                 detail});
    gallery.add({QStringLiteral("settings-data-clear-history"),
                 [](GalleryFixture&) {
                     return std::make_unique<SettingsPagesGalleryHost>(
                         SettingsTab::data,
                         QStringLiteral("/home/ann/.local/lib/tarnwick/current/bin/DrevanMCP"), true);
                 },
                 detail});
    // The sheets alone, at their own width and the height their content asks for.
    gallery.add({QStringLiteral("sheet-clear-history"), [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<ClearHistorySheet>([] {}, [] {}, [] {});
                 }});
    gallery.add({QStringLiteral("sheet-mcp-setup"), [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<MCPSetupSheet>([] {}, [] {});
                 }});
}

const GalleryRegistration registration{&registerSettingsPages};

} // namespace
} // namespace drevan
