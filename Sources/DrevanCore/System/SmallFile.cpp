#include "DrevanCore/System/SmallFile.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace drevan {

namespace {

// Closes the descriptor on every way out, a failed allocation included.
struct FileDescriptor final {
    int fd;
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::optional<std::string> readSmallFile(const std::string& path, std::size_t maximumSize,
                                         SymbolicLinks links) {
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == SymbolicLinks::refuse ? O_NOFOLLOW : 0);
    const FileDescriptor file(::open(path.c_str(), flags));
    if (file.fd < 0)
        return std::nullopt;
    std::string contents;
    std::array<char, 8192> buffer{};
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            return contents;
        contents.append(buffer.data(), static_cast<std::size_t>(n));
        if (contents.size() > maximumSize)
            return std::nullopt;
    }
}

} // namespace drevan
