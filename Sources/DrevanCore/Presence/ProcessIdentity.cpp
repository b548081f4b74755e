#include "DrevanCore/Presence/ProcessIdentity.h"

#include "DrevanCore/System/SmallFile.h"

#include <charconv>
#include <string>
#include <string_view>
#include <unistd.h>

namespace drevan {

namespace {

// /proc/stat grows with the processors and interrupt lines of the machine, hence the generous bound.
constexpr std::size_t kLargestProcFile = 1 << 20;

std::optional<std::string> readProcFile(const std::string& path) {
    return readSmallFile(path, kLargestProcFile, SymbolicLinks::follow);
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
