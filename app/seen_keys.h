// Which keys a list of items met before, kept as their hashes: 20,000 paths
// take 16 bytes each, not a string each. A hash met again is told apart by the
// key of the item it came with, made again: only the same key counts as seen,
// and making a key again is paid only for such a hash (mostly a key met twice).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace orvex::app {

class SeenKeys {
 public:
  // `keyOf` makes the key of an item given to Seen before, as it was then.
  explicit SeenKeys(std::function<std::string(std::size_t item)> keyOf) : keyOf_(std::move(keyOf)) {}

  // True when an earlier item had `key`; otherwise `key` is kept as `item`'s.
  bool Seen(const std::string& key, std::size_t item);

 private:
  using Hashed = std::pair<std::size_t, std::size_t>;  // a key's hash, its item
  bool HadKey(const Hashed& earlier, std::size_t hash, const std::string& key) const {
    return earlier.first == hash && keyOf_(earlier.second) == key;
  }

  std::function<std::string(std::size_t)> keyOf_;
  std::vector<Hashed> sorted_;  // by hash
  std::vector<Hashed> recent_;  // looked through one by one until sorted in
};

}  // namespace orvex::app
