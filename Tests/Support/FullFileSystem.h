#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace drevan::testing {

// A small file system of its own (tmpfs) mounted on a folder, which a test fills to the last byte and then
// frees again, so that SQLite meets a real "disk is full". Mounting needs root (as CI runs); `mounted()`
// says whether it worked, and the test decides what to do without it.
class FullFileSystem final {
public:
    explicit FullFileSystem(std::filesystem::path folder, int megabytes = 4) : folder_(std::move(folder)) {
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
        const std::string options = "size=" + std::to_string(megabytes) + "m,mode=0700";
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~FullFileSystem() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool mounted() const noexcept { return mounted_; }

    // Writes filler files until not one more byte fits. Files already there can still be rewritten in
    // place; nothing can grow.
    void fill() {
        std::vector<char> block(64 * 1024, 'x');
        for (std::size_t size : {block.size(), std::size_t{4096}, std::size_t{1}}) {
            const int fd = ::open((folder_ / ("filler-" + std::to_string(fillers_++))).c_str(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0)
                return;
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
            ::close(fd);
        }
    }
    // Removes the fillers: the space is free again.
    void free() {
        for (int i = 0; i < fillers_; ++i) {
            std::error_code ignored;
            std::filesystem::remove(folder_ / ("filler-" + std::to_string(i)), ignored);
        }
        fillers_ = 0;
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    int fillers_ = 0;
};

} // namespace drevan::testing
