/*
 * Supplies what a user needs to connect an MCP client to the bundled helper: its path, a JSON
 * configuration naming it and a setup prompt, each copied to the clipboard. It also keeps a status
 * line that tells whether a client is connected. Every copy action first asks the bundle for the
 * executable path, and a missing helper is reported through `setLastError` instead of copying
 * anything. The status refresh is throttled and reads live connections from a presence directory
 * beside the database.
 */
#include "DrevanApp/Model/AppModel.h"

#include "DrevanApp/Model/AppModelPrivate.h"
#include "DrevanCore/Presence/MCPPresence.h"

namespace drevan {

namespace {

// Shared by the copy actions; the configuration copy prefixes it with its own context.
const QString missingExecutableMessage =
    QStringLiteral("The tarnwick MCP executable is not bundled in this build.");

// A JSON string as the platform's serializer writes it: quotes, backslashes and slashes escaped, control
// characters as short escapes or \u00XX, everything else as it is.
QString jsonString(const QString& text) {
    QString out = QStringLiteral("\"");
    // Iterates UTF-16 code units; a character outside the basic plane passes through as its two
    // surrogate units, unescaped.
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        // Slashes are escaped too, so a path like /a/b appears as \/a\/b.
        case u'/':
            out += QStringLiteral("\\/");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\b':
            out += QStringLiteral("\\b");
            break;
        case u'\f':
            out += QStringLiteral("\\f");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace

std::optional<QString> AppModel::mcpExecutablePath() const {
    return d->services.bundle.mcpExecutablePath();
}

QString AppModel::mcpConfiguration(const QString& executablePath) {
    // Built as literal text with fixed indentation, and only the path is escaped; for example,
    // /x/mcp yields a `command` value of "\/x\/mcp".
    return QStringLiteral("{\n  \"mcpServers\" : {\n    \"tarnwick\" : {\n      \"command\" : ") +
           jsonString(executablePath) + QStringLiteral("\n    }\n  }\n}");
}

QString AppModel::mcpSetupPrompt(const QString& executablePath) {
    // Unlike the JSON configuration, the path is inserted raw, with no escaping, on a line of its
    // own.
    return QStringLiteral("Configure tarnwick as a local, read-only MCP server for this client.") +
           QStringLiteral("\n\n") +
           QStringLiteral("Use stdio transport with this executable and no arguments:") +
           QStringLiteral("\n") + executablePath + QStringLiteral("\n\n") +
           QStringLiteral(
               "Use `tarnwick` for a new server entry. Inspect existing configuration and preserve unrelated "
               "entries and any existing connection\u2019s name and allowlist. Do not create a duplicate or "
               "configure another client. Preserve the legacy command if it resolves to this build. Allow "
               "only "
               "`timer_status`, `sessions_list`, `sessions_get`, `settings_get`; no mutation tools. Verify "
               "initialize and tools/list with stdin left open and a reply within 3 seconds. Explain whether "
               "reconnecting the helper or restarting this client is required; a new task alone is not "
               "guaranteed to reload it.") +
           QStringLiteral("\n\n") +
           QStringLiteral(
               "tarnwick stores its goals and session data locally. Returned goal/project labels are "
               "included. The MCP client may send tool results to its own service according to that "
               "client's privacy policy.");
}

void AppModel::copyMCPPath() {
    std::optional<QString> path = mcpExecutablePath();
    if (!path) {
        setLastError(missingExecutableMessage);
        return;
    }
    d->services.desktop.setClipboardText(*path);
}

void AppModel::copyMCPConfiguration() {
    std::optional<QString> path = mcpExecutablePath();
    if (!path) {
        setLastError(QStringLiteral("tarnwick could not create the MCP configuration: ") +
                     missingExecutableMessage);
        return;
    }
    d->services.desktop.setClipboardText(mcpConfiguration(*path));
}

void AppModel::copyMCPSetupPrompt() {
    std::optional<QString> path = mcpExecutablePath();
    if (!path) {
        setLastError(missingExecutableMessage);
        return;
    }
    d->services.desktop.setClipboardText(mcpSetupPrompt(*path));
}

void AppModel::refreshMCPStatus() {
    // Refreshes at most once every five seconds of `d->now()`: a call 3 seconds after the last one
    // returns without touching the published text. The first call always runs, because
    // `lastMCPRefresh` starts at negative infinity.
    Instant now = d->now();
    if (now - d->lastMCPRefresh < 5.0)
        return;
    d->lastMCPRefresh = now;
    QString text;
    QString detail;
    // A missing helper is reported without looking at the presence directory.
    if (!mcpExecutablePath()) {
        text = QStringLiteral("Unavailable");
        detail = QStringLiteral("The local MCP helper is missing.");
    } else {
        try {
            // Connections are judged live against the same `now` used for throttling. A failure
            // reading them becomes the detail text, not an error alert.
            auto live = MCPPresence::liveConnections(MCPPresence::directoryBeside(d->databasePath), now);
            if (live.empty()) {
                text = QStringLiteral("Ready");
                detail = QStringLiteral("Waiting for a client");
            } else {
                text = QStringLiteral("Connected");
                detail = QStringLiteral("Read-only \u00b7 Initialized local connection");
            }
        } catch (const std::exception& error) {
            text = QStringLiteral("Unavailable");
            detail = describe(error);
        }
    }
    // Both fields are published on every refresh that gets past the throttle, including the
    // unavailable cases.
    publish(mcpStatusText_, text, &AppModel::mcpStatusTextChanged);
    publish(mcpStatusDetail_, detail, &AppModel::mcpStatusDetailChanged);
}

} // namespace drevan
