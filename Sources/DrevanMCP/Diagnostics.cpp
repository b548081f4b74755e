#include "DrevanMCP/Diagnostics.h"

#include "DrevanCore/Model/DrevanError.h"

#include <cerrno>
#include <unistd.h>

namespace drevan {

void diagnostic(std::string_view message) noexcept {
    try {
        std::string line = "tarnwick MCP: ";
        line.append(message);
        line.push_back('\n');
        std::size_t written = 0;
        while (written < line.size()) {
            const ssize_t n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            written += static_cast<std::size_t>(n);
        }
    } catch (...) {
    }
}

std::string errorDescription(const std::exception& error) {
    if (const auto* drevanError = dynamic_cast<const DrevanError*>(&error))
        return drevanError->errorDescription();
    return error.what();
}

} // namespace drevan
