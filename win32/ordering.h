// The order of a list by a comparison that the program does not own (a shell
// folder's CompareIDs), which may answer inconsistently: a before b and b before
// a, or a circle of three. The standard sorts require a consistent comparison;
// with another one they may read outside the list. This one cannot.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace orvex::win32 {

// The positions 0 to count - 1 in the order of `compare` (negative: the first
// stands before the second): a stable merge sort over positions. Whatever the
// comparison answers, it asks only about positions within the list and gives
// back every position exactly once; for answers that agree with one another the
// order is theirs, with equal items in the order they came.
std::vector<std::size_t> OrderBy(std::size_t count, const std::function<int(std::size_t, std::size_t)>& compare);

}  // namespace orvex::win32
