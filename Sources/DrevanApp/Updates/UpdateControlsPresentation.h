#pragma once

#include "DrevanApp/Updates/UpdateService.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace drevan {

// What the update controls read of the service, and the three flags of the place that embeds them.
struct UpdateControlsInput final {
    bool enabled = false;
    UpdateService::Stage stage = UpdateService::Stage::idle;
    std::optional<QString> version;
    std::optional<QString> message;
    std::optional<double> progress;
    bool automaticChecks = true;
    std::optional<QUrl> notesURL;
    bool informationOnly = false;
    bool canRetryRestart = false;
    bool canCancel = false;
    bool holdsGate = false;
    bool running = false;  // a focus run or a break is going
    bool settings = false; // the full section of the General settings page
    bool compact = false;  // the status row stacked, for the sidebar

    static UpdateControlsInput from(const UpdateService& updates, bool running, bool settings, bool compact);
};

// Every text, row and enabling rule of the update controls.
struct UpdateControlsPresentation final {
    enum class Row { none, busy, available };

    // Updates off: the settings page's one line, or nothing at all elsewhere.
    std::optional<QString> manualLine;
    bool sections = false; // the stack below is drawn

    bool header = false; // "Updates", the toggle and its note
    bool automaticChecks = false;

    Row row = Row::none;
    bool vertical = false;
    // Busy row.
    std::optional<double> progress;
    QString stageLine;
    bool cancel = false;
    bool retryRestart = false;
    // Available row.
    bool install = false;
    QString installLabel;
    bool installEnabled = false;
    std::optional<QUrl> notesLink;

    std::optional<QString> message;

    bool check = false;
    QString checkLabel;
    bool checkEnabled = false;

    static UpdateControlsPresentation make(const UpdateControlsInput& input);

    // Nothing at all is drawn: the panel and the sidebar then leave no room for the controls.
    bool empty() const noexcept {
        return !manualLine && !(sections && (header || row != Row::none || message || check));
    }
};

namespace UpdateControlsText {
inline const QString manualUpdates = QStringLiteral("This private build uses manual updates.");
inline const QString title = QStringLiteral("Updates");
inline const QString automaticChecks = QStringLiteral("Check for updates automatically");
inline const QString automaticNote = QStringLiteral("Checks once a day. You choose when to update.");
inline const QString checking = QStringLiteral("Checking for updates…");
inline const QString downloading = QStringLiteral("Downloading update…");
inline const QString preparing = QStringLiteral("Preparing update…");
inline const QString installing = QStringLiteral("Restarting tarnwick…");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString retryRestart = QStringLiteral("Retry restart");
inline const QString install = QStringLiteral("Update & restart");
inline const QString afterSession = QStringLiteral("Update available after your session");
inline const QString whatsNew = QStringLiteral("What’s new");
inline const QString retryCheck = QStringLiteral("Retry update check");
inline const QString check = QStringLiteral("Check for Updates…");
} // namespace UpdateControlsText

} // namespace drevan
