/*
 * Holds the Data & MCP page's fixed texts and builds, from the model's server path, database path
 * and status strings, the one value the page draws from. make keeps nothing between calls, so each
 * result reflects only its arguments, and two calls with equal arguments give presentations that
 * the defaulted == finds equal.
 */
#include "DrevanApp/Settings/DataSettingsPresentation.h"

#include "DrevanApp/Platform/PlatformTexts.h"

namespace drevan {

const QString DataSettingsPresentation::title = QStringLiteral("Data & MCP");
const QString DataSettingsPresentation::subtitle =
    QStringLiteral("Local session data. Read-only access for your tools.");
const QString DataSettingsPresentation::statusTitle = QStringLiteral("Local MCP");
const QString DataSettingsPresentation::serverPathTitle = QStringLiteral("Server path");
const QString DataSettingsPresentation::notBundled = QStringLiteral("Not bundled in this build");
const QString DataSettingsPresentation::copyTitle = QStringLiteral("Copy");
const QString DataSettingsPresentation::copyAccessibleName = QStringLiteral("Copy server path");
const QString DataSettingsPresentation::clearHistoryAccessibleName =
    QStringLiteral("Clear session history\u2026");
const QString DataSettingsPresentation::sessionDataTitle = QStringLiteral("Session data");
const QString DataSettingsPresentation::exportJSONTitle = QStringLiteral("Export JSON");
const QString DataSettingsPresentation::exportCSVTitle = QStringLiteral("Export CSV");
const QString DataSettingsPresentation::copySetupPromptTitle = QStringLiteral("Copy setup prompt");
const QString DataSettingsPresentation::clearHistoryTitle = QStringLiteral("Clear history\u2026");
const QString DataSettingsPresentation::setupGuideTitle = QStringLiteral("MCP setup guide");
// Joined from three pieces so that the platform's own phrase for where the data lives sits in the
// middle of the sentence.
const QString DataSettingsPresentation::privacyNote =
    QStringLiteral("tarnwick stores your goals, timer and session data ") + PlatformText::onThisComputer +
    QStringLiteral(". A connected assistant can read session goal/project labels and may send returned data "
                   "to its provider under its own privacy policy.");

DataSettingsPresentation DataSettingsPresentation::make(const std::optional<QString>& serverPath,
                                                        const QString& databasePath,
                                                        const QString& statusText,
                                                        const QString& statusDetail) {
    DataSettingsPresentation presentation;
    // Whether a server path was given is the one switch here: the colour, the shown path and both
    // setup controls follow it. For example, an empty optional gives secondaryInk, the path "Not
    // bundled in this build", and both the copy prompt and the guide disabled.
    presentation.serverPresent = serverPath.has_value();
    presentation.statusColor = presentation.serverPresent ? IceSilver::mcpStatus : IceSilver::secondaryInk;
    // The two status strings pass through unchanged, and nothing below reads them.
    presentation.statusText = statusText;
    presentation.statusDetail = statusDetail;
    presentation.serverPath = serverPath.value_or(notBundled);
    presentation.databasePath = databasePath;
    // The reveal button's title comes from the platform texts, not from a fixed string of this
    // file.
    presentation.revealTitle = PlatformText::showInFileManager;
    presentation.copySetupPromptEnabled = presentation.serverPresent;
    presentation.setupGuideEnabled = presentation.serverPresent;
    return presentation;
}

} // namespace drevan
