// The General and Data & MCP settings tabs over a real store in a fresh HOME, and the Data & MCP page's two
// sheets alone.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Settings/ClearHistorySheet.h"
#include "DrevanApp/Settings/MCPSetupSheet.h"
#include "DrevanApp/Settings/SettingsView.h"
#include "Support/AppTestEnvironment.h"

#include <QVBoxLayout>

#include <optional>

namespace drevan {
namespace {

// Owns the model the settings view watches; the view goes first.
class SettingsPagesGalleryHost final : public QWidget {
public:
    SettingsPagesGalleryHost(SettingsTab tab, std::optional<QString> serverPath) {
        env.bundle.mcpPath = std::move(serverPath);
        AppModel& model = env.makeModel();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new SettingsView(SettingsContext{model, env.time}, this);
        view_->select(tab);
        layout->addWidget(view_);
    }
    ~SettingsPagesGalleryHost() override { delete view_; }

private:
    testing::AppTestEnvironment env;
    SettingsView* view_;
};

void registerSettingsPages(GalleryRegistry& gallery) {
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
