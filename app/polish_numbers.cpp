/*
 * Both functions work on the unsigned magnitude, so even the lowest 64-bit value is grouped and
 * declined correctly.
 */
#include "app/polish_numbers.h"

namespace orvex::app {
namespace {

// The magnitude without negating: -INT64_MIN does not fit in 64 signed bits.
std::uint64_t Magnitude(std::int64_t number) {
  return number < 0 ? ~static_cast<std::uint64_t>(number) + 1 : static_cast<std::uint64_t>(number);
}

}  // namespace

std::string PolishNumber(std::int64_t number) {
  const std::string digits = std::to_string(Magnitude(number));
  std::string grouped = number < 0 ? "-" : "";
  for (std::size_t at = 0; at < digits.size(); ++at) {
    // True where a multiple of three digits remains: "20000" is split at index 2, with three left.
    if (at > 0 && (digits.size() - at) % 3 == 0) grouped += "\u00A0";
    grouped += digits[at];
  }
  return grouped;
}

const char* PolishPlural(std::int64_t number, const char* one, const char* few, const char* many) {
  const std::uint64_t magnitude = Magnitude(number);
  if (magnitude == 1) return one;
  const std::uint64_t lastTwo = magnitude % 100, last = magnitude % 10;
  // 112 ends in 2, but its last two digits are 12, so it takes `many`.
  return last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? few : many;
}

}  // namespace orvex::app
