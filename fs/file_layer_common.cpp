// What the posix and win32 backends of the file-system layer share.
#include <utility>

#include "fs/file_layer.h"
#include "fs/folder_lock.h"

namespace orvex::fs {

bool IsOneName(const std::string& name) {
#ifdef _WIN32
  constexpr const char* kRefused = "\\/:*?\"<>|";
#else
  constexpr const char* kRefused = "/";
#endif
  // "." and ".." are refused because, joined to a folder, they would lead to the folder itself or
  // its parent.
  return !name.empty() && name != "." && name != ".." && name.find_first_of(kRefused) == std::string::npos;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == kSeparator ? folder + name : folder + kSeparator + name;
}

bool IsWrittenAsideName(const std::string& name) {
  if (name.rfind(kAsidePrefix, 0) != 0) return false;
  // Two numbers with a dash between them, and nothing else.
  const std::string numbers = name.substr(std::string(kAsidePrefix).size());
  const auto dash = numbers.find('-');
  const auto digits = [](const std::string& text) {
    return !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == std::string::npos;
  };
  // The split is at the first dash, so "1-2-3" gives "1" and "2-3", and the second part fails on
  // its dash.
  return dash != std::string::npos && digits(numbers.substr(0, dash)) && digits(numbers.substr(dash + 1));
}

// ListFiles hides both kinds, while RemoveAsideLeftovers asks only IsWrittenAsideName before it
// deletes.
bool IsAsideName(const std::string& name) { return IsWrittenAsideName(name) || name == kFolderLockName; }

// True only when both indexes could be read and differ; false may also mean unknown.
bool IndexesDiffer(const std::string& a, const std::string& b) {
  const auto indexA = IndexOf(a);
  if (!indexA) return false;
  const auto indexB = IndexOf(b);
  return indexB && indexA != indexB;
}

bool SameEntry(const std::string& a, const std::string& b) {
  if (IndexesDiffer(a, b)) return false;
  const auto idA = IdentityOf(a);
  // Equal indexes can occur on two devices, so the whole identity decides; `idA` is tested first
  // because two empty optionals compare equal.
  return idA && idA == IdentityOf(b);
}

RecordFile::RecordFile(RecordFile&& other) noexcept : handle_(std::exchange(other.handle_, kClosed)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  // Without this test, a self-move would close the file and leave the object closed.
  if (this != &other) {
    RecordFile previous(std::move(*this));  // closes this file on the way out
    handle_ = std::exchange(other.handle_, kClosed);
  }
  return *this;
}

}  // namespace orvex::fs
