#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace drevan {

enum class SymbolicLinks { follow, refuse };

// The whole content of a small file, or nothing when it cannot be opened or read, or holds more than
// `maximumSize` bytes. Reads to the end rather than trusting the size the file reports (/proc files report
// 0) and stops one buffer past the limit. Opened without blocking, so a FIFO standing where a file was
// expected cannot hold the caller.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t maximumSize,
                                         SymbolicLinks links);
// The same for the entry `name` of the folder open as `directory`, which stays where it is even if the
// folder's path is changed meanwhile.
std::optional<std::string> readSmallFile(int directory, const std::string& name, std::size_t maximumSize,
                                         SymbolicLinks links);

} // namespace drevan
