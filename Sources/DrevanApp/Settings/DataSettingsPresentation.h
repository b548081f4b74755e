#pragma once

#include "DrevanApp/Theme/IceSilver.h"

#include <QString>

#include <optional>

namespace drevan {

// What the Data & MCP page shows, worked out afresh from the model's values each time the page draws:
// nothing about the server is cached, so an executable that appears or goes away shows at the next draw.
struct DataSettingsPresentation final {
    static const QString title;            // "Data & MCP"
    static const QString subtitle;         // "Local session data. Read-only access for your tools."
    static const QString statusTitle;      // "Local MCP"
    static const QString serverPathTitle;  // "Server path"
    static const QString notBundled;       // "Not bundled in this build"
    static const QString copyTitle;        // "Copy"
    static const QString sessionDataTitle; // "Session data"
    static const QString exportJSONTitle;
    static const QString exportCSVTitle;
    static const QString copySetupPromptTitle;
    static const QString clearHistoryTitle; // "Clear history…"
    static const QString setupGuideTitle;   // "MCP setup guide"
    static const QString privacyNote;

    // The names screen readers read for the page's Copy and Clear buttons, with what each acts on: heard
    // alone, "Copy" and "Clear history…" did not say what they copy or clear.
    static const QString copyAccessibleName;         // "Copy server path"
    static const QString clearHistoryAccessibleName; // "Clear session history…"

    // `serverPath`: the executable's path when one is bundled.
    static DataSettingsPresentation make(const std::optional<QString>& serverPath,
                                         const QString& databasePath, const QString& statusText,
                                         const QString& statusDetail);

    bool serverPresent = false;
    // The dot, the symbol and the pill follow whether the server is bundled, never the status text.
    AdaptiveColor statusColor{};
    QString statusText;
    QString statusDetail;
    QString serverPath;
    QString databasePath;
    QString revealTitle; // "Show in Files"
    bool copySetupPromptEnabled = false;
    bool setupGuideEnabled = false;

    friend bool operator==(const DataSettingsPresentation&, const DataSettingsPresentation&) = default;
};

} // namespace drevan
