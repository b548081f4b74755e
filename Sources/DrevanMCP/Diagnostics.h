#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace drevan {

// Writes "tarnwick MCP: ", the message and a line feed to standard error in one write. A failure to
// write is ignored: there is nowhere left to report it. Never throws.
void diagnostic(std::string_view message) noexcept;

// The text a person is shown for a caught error: a DrevanError's message, otherwise what() of the error.
std::string errorDescription(const std::exception& error);

} // namespace drevan
