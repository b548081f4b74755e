/*
 * Decides whether a quit request may go ahead from the update service's state; only a user's Quit
 * is ever refused.
 */
#include "DrevanApp/Shell/QuitRule.h"

namespace drevan {

bool mayQuit(QuitRequest request, bool discardingPreparedUpdate, bool gateHeld,
             UpdateService::Stage stage) noexcept {
    if (request != QuitRequest::user)
        return true;
    if (discardingPreparedUpdate)
        return false;
    if (!gateHeld)
        return true;
    // With the gate held, Quit passes only while installing.
    return stage == UpdateService::Stage::installing;
}

bool mayQuit(QuitRequest request, const UpdateService& updates) noexcept {
    return mayQuit(request, updates.discardingPreparedUpdate(), updates.holdsGate(), updates.stage());
}

} // namespace drevan
