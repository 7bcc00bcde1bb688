#include "app/folder_strings.h"

#include <cstring>

#include "fs/file_layer.h"

namespace orvex::app {
namespace {

bool IsDelimiter(char c) { return c != '\0' && std::strchr(fs::kNameDelimiters, c) != nullptr; }

}  // namespace

SelectedFile SplitSelectedPath(const std::string& fullPath) {
  const auto last = fullPath.find_last_of(fs::kNameDelimiters);
  if (last == std::string::npos) return {fullPath, FolderString("")};

  std::string folder = fullPath.substr(0, last + 1);
  // The separator that ends a folder's path is dropped, before one is appended
  // again; one that follows the root or a drive's colon is kept.
  if (fullPath[last] == fs::kSeparator && last >= 1 && !IsDelimiter(fullPath[last - 1])) folder.pop_back();
  return {fullPath.substr(last + 1), FolderString(folder)};
}

std::string FolderString(const std::string& root) { return root + fs::kSeparator; }

}  // namespace orvex::app
