/*
 * Turns the update service's state into everything the update controls draw. from() copies the
 * service's published values together with the host's three flags, and make() derives the rows,
 * labels and enabling rules from that copy alone, so make() depends on nothing but its input.
 */
#include "DrevanApp/Updates/UpdateControlsPresentation.h"

namespace drevan {

UpdateControlsInput UpdateControlsInput::from(const UpdateService& updates, bool running, bool settings,
                                              bool compact) {
    UpdateControlsInput input;
    input.enabled = updates.enabled();
    input.stage = updates.stage();
    input.version = updates.version();
    input.message = updates.message();
    input.progress = updates.progress();
    input.automaticChecks = updates.automaticChecks();
    input.notesURL = updates.notesURL();
    input.informationOnly = updates.informationOnly();
    input.canRetryRestart = updates.canRetryRestart();
    input.canCancel = updates.canCancel();
    input.holdsGate = updates.holdsGate();
    input.running = running;
    input.settings = settings;
    input.compact = compact;
    return input;
}

UpdateControlsPresentation UpdateControlsPresentation::make(const UpdateControlsInput& in) {
    using Stage = UpdateService::Stage;
    namespace Text = UpdateControlsText;
    UpdateControlsPresentation out;
    // With updates off, only the settings page gets its one line. Elsewhere the result keeps all
    // its defaults, so empty() is true and the host leaves no room.
    if (!in.enabled) {
        if (in.settings) {
            out.manualLine = Text::manualUpdates;
        }
        return out;
    }
    out.sections = true;
    out.header = in.settings;
    out.automaticChecks = in.automaticChecks;

    // Holding the gate counts as busy even in a stage isBusy() rejects. For example, stage failed
    // before completeCycle() releases the gate still shows the busy row, with an empty stage line,
    // and disables the check.
    const bool busy = in.holdsGate || UpdateService::isBusy(in.stage);
    out.vertical = in.compact;
    if (busy) {
        out.row = Row::busy;
        out.progress = in.progress;
        switch (in.stage) {
        case Stage::checking:
            out.stageLine = Text::checking;
            break;
        case Stage::downloading:
            out.stageLine = Text::downloading;
            break;
        case Stage::preparing:
            out.stageLine = Text::preparing;
            break;
        case Stage::installing:
            out.stageLine = Text::installing;
            break;
        // These stages get here only through a held gate; they leave stageLine empty.
        case Stage::idle:
        case Stage::available:
        case Stage::failed:
            break;
        }
        out.cancel = in.canCancel;
        out.retryRestart = in.canRetryRestart;
    } else if (in.version) {
        out.row = Row::available;
        out.install = !in.informationOnly;
        out.installLabel = in.running ? Text::afterSession : Text::install;
        out.installEnabled = !in.running;
        out.notesLink = in.notesURL;
    }

    const bool failed = in.stage == Stage::failed;
    // Outside settings, a message and the check button appear only after a failure, and the button
    // then reads as a retry.
    if (in.message && (in.settings || failed)) {
        out.message = in.message;
    }
    out.check = in.settings || failed;
    out.checkLabel = failed ? Text::retryCheck : Text::check;
    out.checkEnabled = !busy;
    return out;
}

} // namespace drevan
