#pragma once

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace drevan::testing {

// Makes a folder read-only for this thread while the object lives. Root ignores folder permissions, so
// for root the thread also sets aside its file-permission override capabilities until the end.
class ReadOnlyFolder final {
public:
    explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
        ::chmod(path_.c_str(), 0555);
        if (::geteuid() == 0 && capabilities(false))
            dropped_ = true;
    }
    ~ReadOnlyFolder() {
        if (dropped_)
            capabilities(true);
        ::chmod(path_.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    static bool capabilities(bool raise) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            if (raise)
                data[cap / 32].effective |= (1u << (cap % 32)) & data[cap / 32].permitted;
            else
                data[cap / 32].effective &= ~(1u << (cap % 32));
        }
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    std::string path_;
    bool dropped_ = false;
};

} // namespace drevan::testing
