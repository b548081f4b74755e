/*
 * Reads in 8192-byte chunks into a growing string until end of file. The path overload opens
 * relative to the current directory through AT_FDCWD.
 */
#include "DrevanCore/System/SmallFile.h"

#include "DrevanCore/System/FileDescriptor.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace drevan {

std::optional<std::string> readSmallFile(const std::string& path, std::size_t maximumSize,
                                         SymbolicLinks links) {
    return readSmallFile(AT_FDCWD, path, maximumSize, links);
}

std::optional<std::string> readSmallFile(int directory, const std::string& name, std::size_t maximumSize,
                                         SymbolicLinks links) {
    // O_NOFOLLOW is added only for refuse, so a symbolic link as the last path component fails
    // openat and yields nothing.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == SymbolicLinks::refuse ? O_NOFOLLOW : 0);
    const FileDescriptor file(::openat(directory, name.c_str(), flags));
    if (!file)
        return std::nullopt;
    std::string contents;
    std::array<char, 8192> buffer{};
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            return contents;
        contents.append(buffer.data(), static_cast<std::size_t>(n));
        // Checked after each append. With a limit of 100 and a 9000-byte file, the first read
        // already gives 8192 bytes and returns nothing. An empty file returns an empty string.
        if (contents.size() > maximumSize)
            return std::nullopt;
    }
}

} // namespace drevan
