/*
 * Cuts the last name off the data folder's path and puts the typed text after what is left.
 */
#include "app/backup_folder_path.h"

#include "fs/file_layer.h"

namespace orvex::app {
namespace {

bool StartsAtARoot(const std::string& path) {
#ifdef _WIN32
  // "C:\...", "C:...", "\..." and "\\server\share\..." are not below the data folder's parent.
  if (path.size() >= 2 && path[1] == ':') return true;
  return !path.empty() && (path[0] == '\\' || path[0] == '/');
#else
  return !path.empty() && path[0] == '/';
#endif
}

}  // namespace

std::string BackupPathFromTyped(const std::string& dataFolder, const std::string& typed) {
  if (typed.empty() || StartsAtARoot(typed)) return typed;
  // Otherwise "/srv/orvex/" would be cut at its trailing separator, giving the data folder itself
  // as parent.
  std::string parent = dataFolder;
  while (parent.size() > 1 && parent.back() == fs::kSeparator) parent.pop_back();
  const std::size_t last = parent.rfind(fs::kSeparator);
  parent = last == std::string::npos ? std::string() : parent.substr(0, last + 1);
  // A data folder without a separator, such as "orvex", leaves nothing to join to.
  if (parent.empty()) return typed;
  return fs::FullPath(parent + typed);
}

}  // namespace orvex::app
