#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace drevan {

// Writes "tarnwick MCP: ", the message and a line feed to standard error in one write. A failure to
// write is ignored: there is nowhere left to report it. Never throws.
void diagnostic(std::string_view message) noexcept;

// Writes every byte to the descriptor, retrying interrupted writes. Returns 0, or the errno of the
// failure (EIO for a write that took nothing). Never throws.
int writeWhole(int descriptor, std::string_view bytes) noexcept;

// The text a person is shown for a caught error: a DrevanError's message, otherwise what() of the error.
std::string errorDescription(const std::exception& error);

} // namespace drevan
