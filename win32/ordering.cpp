/*
 * Sorts bottom-up without recursion, merging positions back and forth between two buffers; the
 * caller's items never move.
 */
#include "win32/ordering.h"

#include <algorithm>
#include <numeric>

namespace orvex::win32 {

std::vector<std::size_t> OrderBy(std::size_t count, const std::function<int(std::size_t, std::size_t)>& compare) {
  std::vector<std::size_t> order(count), merged(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Runs of 1, 2, 4, ... merged pairwise; every index below stays within its run.
  for (std::size_t run = 1; run < count; run *= 2) {
    for (std::size_t start = 0; start < count; start += 2 * run) {
      // Clamping covers a short tail: with count 5 and run 2, start 4 gives middle and end 5, so
      // the lone item is copied unmerged.
      const std::size_t middle = std::min(start + run, count), end = std::min(start + 2 * run, count);
      std::size_t left = start, right = middle, out = start;
      while (left < middle && right < end)
        merged[out++] = compare(order[right], order[left]) < 0 ? order[right++] : order[left++];
      while (left < middle) merged[out++] = order[left++];
      while (right < end) merged[out++] = order[right++];
    }
    // Each pass has filled all of merged, so the old order can be overwritten next.
    order.swap(merged);
  }
  return order;
}

}  // namespace orvex::win32
