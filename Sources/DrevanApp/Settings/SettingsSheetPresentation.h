#pragma once

#include "DrevanApp/Theme/IceSilver.h"

#include <QString>

namespace drevan {

// The clear-history and MCP setup sheets' texts and measures, and the destructive button's look.
namespace ClearHistorySheetText {
inline constexpr int width = 450;
inline const QString title = QStringLiteral("Clear session history?");
inline const QString message = QStringLiteral(
    "Saved sessions will be permanently deleted. Goal session counts, ranks, discoveries, achievements and "
    "daily progress will reset. Your goals, projects, active timer and settings will stay.");
inline const QString exportFirst = QStringLiteral("Export first");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString confirm = QStringLiteral("Clear history");
// The confirmation as screen readers read it, with what it clears, in the title's words.
inline const QString confirmAccessibleName = QStringLiteral("Clear session history");
} // namespace ClearHistorySheetText

namespace MCPSetupSheetText {
inline constexpr int width = 500;
inline const QString title = QStringLiteral("Connect tarnwick to an MCP client");
inline const QString message = QStringLiteral(
    "Add the bundled helper as a local stdio MCP server in your client. The server is read-only and exposes "
    "timer state, settings, and session history. Existing connections keep working.");
inline const QString privacy = QStringLiteral(
    "tarnwick never opens a network listener. A connected assistant may send returned data to its provider "
    "under its own privacy policy.");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString copy = QStringLiteral("Copy configuration");
} // namespace MCPSetupSheetText

// The red-tinted button of destructive actions: its fill doubles while pressed, its outline stays.
struct DestructiveButtonLook final {
    // The desktop's red: the same hue as the platform's system red in each scheme.
    static constexpr AdaptiveColor red = IceSilver::adaptive(0xFF3B30, 0xFF453A);
    static constexpr double strokeOpacity = 0.8;
    static constexpr double cornerRadius = 9;
    static constexpr int verticalPadding = 10;

    static constexpr double fillOpacity(bool pressed) noexcept { return pressed ? 0.18 : 0.09; }
};

} // namespace drevan
