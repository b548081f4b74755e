/*
 * Writes prefixed diagnostic lines to standard error, and turns caught exceptions into the text
 * shown for them.
 */
#include "DrevanMCP/Diagnostics.h"

#include "DrevanCore/Model/DrevanError.h"

#include <cerrno>
#include <unistd.h>

namespace drevan {

int writeWhole(int descriptor, std::string_view bytes) noexcept {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        // An interrupted write is retried from the same offset, so no bytes are lost or repeated.
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 wrote nothing and would loop forever, so it is reported as EIO.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

void diagnostic(std::string_view message) noexcept {
    // Building the line can throw bad_alloc. Catching it keeps the noexcept promise, and the
    // write's result is ignored.
    try {
        std::string line = "tarnwick MCP: ";
        line.append(message);
        line.push_back('\n');
        writeWhole(STDERR_FILENO, line);
    } catch (...) {
    }
}

std::string errorDescription(const std::exception& error) {
    // The dynamic_cast picks a DrevanError's own description over what().
    if (const auto* drevanError = dynamic_cast<const DrevanError*>(&error))
        return drevanError->errorDescription();
    return error.what();
}

} // namespace drevan
