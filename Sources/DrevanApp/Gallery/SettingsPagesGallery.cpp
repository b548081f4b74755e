// The General and Data & MCP settings pages and the Data & MCP page's two sheets.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Settings/ClearHistorySheet.h"
#include "DrevanApp/Settings/MCPSetupSheet.h"

namespace drevan {
namespace {

void registerSettingsPages(GalleryRegistry& gallery) {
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
