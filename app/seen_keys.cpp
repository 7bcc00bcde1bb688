#include "app/seen_keys.h"

#include <algorithm>
#include <iterator>

namespace orvex::app {
namespace {

// Items looked through one by one before they are sorted in.
constexpr std::size_t kRecentUnsorted = 256;

}  // namespace

bool SeenKeys::Seen(const std::string& key, std::size_t item) {
  const std::size_t hash = std::hash<std::string>{}(key);
  for (auto at = std::lower_bound(sorted_.begin(), sorted_.end(), Hashed{hash, 0});
       at != sorted_.end() && at->first == hash; ++at)
    if (HadKey(*at, hash, key)) return true;
  for (const Hashed& earlier : recent_)
    if (HadKey(earlier, hash, key)) return true;
  recent_.emplace_back(hash, item);
  if (recent_.size() >= kRecentUnsorted) {
    // Merged into a list of the size needed: one grown by doubling (or merged
    // in place, through a buffer of its size) would take up to twice that.
    std::sort(recent_.begin(), recent_.end());
    std::vector<Hashed> merged;
    merged.reserve(sorted_.size() + recent_.size());
    std::merge(sorted_.begin(), sorted_.end(), recent_.begin(), recent_.end(), std::back_inserter(merged));
    sorted_.swap(merged);
    recent_.clear();
  }
  return false;
}

}  // namespace orvex::app
