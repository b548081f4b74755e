#include "DrevanCore/Presence/ProcessIdentity.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace drevan {

namespace {

// Reads a small /proc file whole; /proc files report size 0, so read until end.
std::optional<std::string> readProcFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > (1u << 20))
            break;
    }
    ::close(fd);
    return text;
}

// The boot time in whole seconds since 1970 ("btime" in /proc/stat).
std::optional<std::uint64_t> bootTimeSeconds() {
    const auto stat = readProcFile("/proc/stat");
    if (!stat)
        return std::nullopt;
    std::string_view text(*stat);
    const auto at = text.find("\nbtime ");
    if (at == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(at + 7);
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr == text.data())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ProcessStartTime> processStartTime(pid_t pid) noexcept {
    try {
        if (pid < 1)
            return std::nullopt;
        const auto stat = readProcFile("/proc/" + std::to_string(pid) + "/stat");
        if (!stat)
            return std::nullopt;
        // "pid (comm) state ppid ...": the command name may hold spaces and parentheses, so the fields
        // are counted from the last closing parenthesis.
        const auto close = stat->rfind(')');
        if (close == std::string::npos)
            return std::nullopt;
        std::string_view rest(*stat);
        rest.remove_prefix(close + 1);
        // Field 3 (state) is the first after the name; the start time is field 22.
        std::string_view fields[20];
        std::size_t count = 0;
        while (count < 20) {
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
            if (rest.empty())
                break;
            const auto end = rest.find(' ');
            fields[count++] = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        }
        if (count < 20)
            return std::nullopt;
        if (fields[0] == "Z" || fields[0] == "X" || fields[0] == "x")
            return std::nullopt;
        std::uint64_t ticks = 0;
        const auto field = fields[19];
        const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), ticks);
        if (ec != std::errc() || ptr != field.data() + field.size())
            return std::nullopt;
        const long hz = ::sysconf(_SC_CLK_TCK);
        const auto boot = bootTimeSeconds();
        if (hz <= 0 || !boot)
            return std::nullopt;
        const auto perSecond = static_cast<std::uint64_t>(hz);
        return ProcessStartTime{*boot + ticks / perSecond, (ticks % perSecond) * 1'000'000 / perSecond};
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace drevan
