#include "app/target_names.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "fs/file_layer.h"

namespace orvex::app {
namespace {

// Names taken that are looked through one by one before they are sorted in.
constexpr std::size_t kTakenUnsorted = 256;

std::size_t HashOf(const std::string& name) { return std::hash<std::string>{}(fs::NameKey(name)); }

}  // namespace

bool TargetNames::Known(std::size_t hash) const {
  return std::binary_search(hashes_.begin(), hashes_.end(), hash) ||
         std::find(taken_.begin(), taken_.end(), hash) != taken_.end();
}

bool TargetNames::Exists(const std::string& folder, const std::string& name) {
  if (!read_ || folder != folder_) {
    folder_ = folder;
    read_ = true;
    hashes_.clear();
    taken_.clear();
    fs::ForEachEntryName(folder, [this](const std::string& entry) { hashes_.push_back(HashOf(entry)); });
    hashes_.shrink_to_fit();
    std::sort(hashes_.begin(), hashes_.end());
  }
  // A name that was there is looked at (it may have gone since); looking at a
  // name that is there costs no read of the folder.
  return Known(HashOf(name)) && fs::EntryExists(folder + name);
}

void TargetNames::Taken(const std::string& name) {
  // A name is told twice (written aside, then in place): kept once.
  const std::size_t hash = HashOf(name);
  if (Known(hash)) return;
  taken_.push_back(hash);
  if (taken_.size() < kTakenUnsorted) return;
  // Merged into a list of the size needed: one grown by doubling (or merged
  // in place, through a buffer of its size) would take up to twice that.
  std::sort(taken_.begin(), taken_.end());
  std::vector<std::size_t> merged;
  merged.reserve(hashes_.size() + taken_.size());
  std::merge(hashes_.begin(), hashes_.end(), taken_.begin(), taken_.end(), std::back_inserter(merged));
  hashes_.swap(merged);
  taken_.clear();
}

}  // namespace orvex::app
