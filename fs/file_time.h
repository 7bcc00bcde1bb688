#pragma once
// A file's last write time as the panes hold it: nanoseconds since 1970-01-01
// UTC in 64 bits, which reach from 1677 to 2262. File systems keep times far
// beyond (a file touched to 2400 is legal on ext4, tmpfs and NTFS), so a time
// outside that range is held at its nearer end: such a file still sorts first
// or last, and no multiplication overflows on the way.
#include <cstdint>
#include <limits>

namespace orvex::fs {

// `steps` steps of `step` nanoseconds each, plus `rest` nanoseconds.
constexpr std::int64_t SaturatedNanoseconds(std::int64_t steps, std::int64_t step, std::int64_t rest) {
  std::int64_t nanoseconds = 0;
  if (__builtin_mul_overflow(steps, step, &nanoseconds) || __builtin_add_overflow(nanoseconds, rest, &nanoseconds))
    return steps < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  return nanoseconds;
}

}  // namespace orvex::fs
