// The order by a comparison that may contradict itself, as a shell folder's may.
#include "win32/ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace orvex::win32 {
namespace {

// Takes the order by value, so sorting it here leaves the caller's untouched. Once sorted, a full
// set of positions has i at index i; {0, 2, 0} becomes {0, 0, 2} and fails at index 1.
bool IsEveryPositionOnce(std::vector<std::size_t> order, std::size_t count) {
  // Checked first, so the loop below never reads past the end.
  if (order.size() != count) return false;
  std::sort(order.begin(), order.end());
  for (std::size_t i = 0; i < count; ++i)
    if (order[i] != i) return false;
  return true;
}

TEST(OrderBy, AConsistentComparisonGivesTheStableOrder) {
  std::mt19937 random(7);
  for (const std::size_t count : {0u, 1u, 2u, 3u, 17u, 1000u}) {
    std::vector<int> keys(count);
    for (int& key : keys) key = static_cast<int>(random() % 10);  // many equal keys
    // Keys run from 0 to 9, so the subtraction cannot overflow; 0 means a tie, which must keep the
    // lower position first.
    const std::vector<std::size_t> order =
        OrderBy(count, [&](std::size_t a, std::size_t b) { return keys[a] - keys[b]; });
    std::vector<std::size_t> expected(count);
    std::iota(expected.begin(), expected.end(), std::size_t{0});
    std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    EXPECT_EQ(order, expected) << count;
  }
}

TEST(OrderBy, AComparisonThatContradictsItselfStillGivesEveryPositionOnce) {
  std::mt19937 random(11);
  // The circle puts 0 before 1, 1 before 2 and 2 before 0. The last entry is positive whichever
  // way round a pair is asked.
  const std::vector<std::pair<const char*, std::function<int(std::size_t, std::size_t)>>> comparisons = {
      {"each before the other", [](std::size_t, std::size_t) { return -1; }},
      {"a circle", [](std::size_t a, std::size_t b) { return (a + 1) % 3 == b % 3 ? -1 : 1; }},
      {"at random", [&](std::size_t, std::size_t) { return static_cast<int>(random() % 3) - 1; }},
      {"a failure code's low bits", [](std::size_t, std::size_t) { return static_cast<short>(0x4005); }},
  };
  for (const auto& [name, compare] : comparisons)
    for (const std::size_t count : {0u, 1u, 2u, 5u, 64u, 1000u}) {
      std::size_t asked = 0;
      const std::vector<std::size_t> order = OrderBy(count, [&](std::size_t a, std::size_t b) {
        EXPECT_LT(a, count);
        EXPECT_LT(b, count);
        ++asked;
        return compare(a, b);
      });
      EXPECT_TRUE(IsEveryPositionOnce(order, count)) << name << ", " << count << " items";
      // For 1000 items log2 is just under 10, so about 10000 answers fit under 11000; for 0 items
      // the limit is 0, so nothing may be asked.
      EXPECT_LE(asked, count * 11) << name;  // n log n answers at most: no endless asking
    }
}

}  // namespace
}  // namespace orvex::win32
