/*
 * Recognises backups by name alone and converted files by an entry on disk, both through
 * convert::kFileBackupSuffix.
 */
#include "app/backup_names.h"

#include <algorithm>
#include <cctype>

#include "convert/backup_name.h"
#include "fs/file_layer.h"

namespace orvex::app {

bool IsBackupName(std::string_view fileName) {
  const std::string_view suffix = convert::kFileBackupSuffix;
  // NAME_210_N: the number is taken off, then NAME_210 is what is left.
  if (const std::size_t underscore = fileName.rfind('_');
      underscore != std::string_view::npos && underscore + 1 < fileName.size() &&
      std::all_of(fileName.begin() + static_cast<std::ptrdiff_t>(underscore) + 1, fileName.end(),
                  [](unsigned char c) { return std::isdigit(c) != 0; }) &&
      fileName.substr(0, underscore).ends_with(suffix) && underscore > suffix.size())
    return true;
  // A_210 is decided here, since the "A" before its last underscore lacks the suffix; a bare
  // suffix has no name before it and fails.
  return fileName.size() > suffix.size() && fileName.ends_with(suffix);
}

bool HasBackupBeside(const std::string& path) {
  // A numbered backup alone, PATH_210_1, does not count.
  return fs::EntryExists(path + convert::kFileBackupSuffix);
}

}  // namespace orvex::app
