#pragma once

#include "DrevanApp/Updates/UpdateService.h"

namespace drevan {

// Who asks the app to end.
enum class QuitRequest {
    user,       // "Quit tarnwick" (Ctrl+Q)
    signal,     // SIGTERM or SIGINT
    sessionEnd, // the desktop session is ending
};

// The user's Quit waits for update work that must not be cut short: refused while a prepared update is
// being thrown away, and while an update holds the installation lock unless it is installing. A signal or
// the end of the session always ends the app: otherwise a stalled update cycle would make it unstoppable,
// and an interrupted install is harmless because the switch to a new version is atomic.
bool mayQuit(QuitRequest request, bool discardingPreparedUpdate, bool gateHeld,
             UpdateService::Stage stage) noexcept;

bool mayQuit(QuitRequest request, const UpdateService& updates) noexcept;

} // namespace drevan
