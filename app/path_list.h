// A batch's paths packed one after another in one string: a batch of 20,000
// files keeps its list in about a megabyte, where a string per path would
// take twice that and more (each its own allocation).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

class PathList {
 public:
  PathList() = default;
  explicit PathList(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) Add(path);
  }
  // Room for `count` more paths of `bytes` in all, when they are known: the
  // list then takes what they need, not up to twice that as it grows.
  void Reserve(std::size_t count, std::size_t bytes) {
    text_.reserve(text_.size() + bytes);
    ends_.reserve(ends_.size() + count);
  }
  // The room taken beyond the paths given back, once the list is complete.
  void Trim() {
    text_.shrink_to_fit();
    ends_.shrink_to_fit();
  }
  void Add(std::string_view path) {
    text_ += path;
    ends_.push_back(text_.size());
  }
  std::size_t Size() const { return ends_.size(); }
  bool Empty() const { return ends_.empty(); }
  std::string_view At(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

}  // namespace orvex::app
