// A fresh folder for one test, removed afterwards, with helpers for the small
// files that tests write and read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fs/file_layer.h"

namespace orvex::testing {

using Bytes = std::vector<std::uint8_t>;

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path, without a trailing separator.
  const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return path_ + fs::kSeparator + name; }
  // The folder string of the folder: its path and one separator.
  std::string dir() const { return path_ + fs::kSeparator; }

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);
bool Exists(const std::string& path);
// `count` bytes of a repeatable pseudo-random pattern.
Bytes Pattern(std::size_t count, std::uint32_t seed);
// The number of entries in a folder.
std::size_t EntryCount(const std::string& folder);
// The number of files and other handles this process holds open.
std::size_t OpenHandles();
// Marks a file read-only: the read-only attribute on Windows, no write
// permission bit at all elsewhere.
void MakeReadOnly(const std::string& path);

}  // namespace orvex::testing
