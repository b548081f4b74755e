#pragma once

#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace drevan {

// When a process started, as the kernel records it: whole seconds since 1970 and the microseconds part.
// Together with the process id it names one process, so a reused id is told apart from its first owner.
struct ProcessStartTime final {
    std::uint64_t seconds = 0;
    std::uint64_t microseconds = 0;

    friend bool operator==(const ProcessStartTime&, const ProcessStartTime&) = default;
};

// The start time of the running process `pid`, read from /proc. Nothing when there is no such process,
// it is a zombie, or /proc cannot be read. Never throws.
std::optional<ProcessStartTime> processStartTime(pid_t pid) noexcept;

} // namespace drevan
