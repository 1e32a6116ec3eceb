// The player's own peak memory. getrusage's ru_maxrss survives exec on Linux, so a player started
// by a large process would report that process's peak; the kernel's per-process status does not.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ashen::host {

// The "VmHWM:" figure of a /proc/<pid>/status text, in kibibytes; none when the line is missing
// or is not a number of kB.
std::optional<std::uint64_t> ParseHighWaterMarkKiB(std::string_view statusText);

// The most resident memory this process has held at once, in mebibytes; 0 when unreadable.
double PeakResidentMiB();

}  // namespace ashen::host
