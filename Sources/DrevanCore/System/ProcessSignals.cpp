/*
 * Sets SIGPIPE and SIGXFSZ to be ignored for the whole process.
 */
#include "DrevanCore/System/ProcessSignals.h"

#include <csignal>

namespace drevan {

void ignoreFailedWriteSignals() noexcept {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace drevan
