#include "convert/file_backup_name.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "fs/file_layer.h"
#include "fs/io_error.h"

namespace orvex::convert {

// The file layer's errors (fs/io_error.h), as the conversion raises them.
using fs::IoError;
using fs::kErrorAlreadyExists;
using fs::kErrorFilenameTooLong;

namespace {

// The numbers N of the names BACKUP_N in the folder of `backup`.
template <class Each>
void ForEachNumbered(const std::string& backup, const Each& each) {
  const auto slash = backup.find_last_of(fs::kSeparator);
  const std::string folder = slash == std::string::npos ? "." : backup.substr(0, slash + 1);
  const std::string prefix = (slash == std::string::npos ? backup : backup.substr(slash + 1)) + "_";
  for (const std::string& name : fs::EntryNames(folder)) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    unsigned long n = 0;
    const auto [end, error] = std::from_chars(first, last, n);
    if (error == std::errc{} && end == last) each(n, backup + "_" + std::string(first, last));
  }
}

}  // namespace

std::string BackupPathFor(const std::string& sourcePath) {
  const std::string backup = sourcePath + kFileBackupSuffix;
  if (!fs::EntryExists(backup)) return backup;

  unsigned long highest = 0;
  ForEachNumbered(backup, [&](unsigned long n, const std::string&) { highest = std::max(highest, n); });
  // Names are compared exactly above; where the file system ignores letter case
  // (Windows), a backup in another case may already hold the next number.
  unsigned long next = highest + 1;
  while (fs::EntryExists(backup + "_" + std::to_string(next))) ++next;
  return backup + "_" + std::to_string(next);
}

void RemoveSecondNamesAsBackups(const std::string& sourcePath, const fs::FileId& file) {
  const std::string backup = sourcePath + kFileBackupSuffix;
  // Numbered backups come only after NAME_210: without it the folder is not read.
  if (!fs::EntryExists(backup)) return;
  std::vector<std::string> names{backup};
  ForEachNumbered(backup, [&](unsigned long, const std::string& path) { names.push_back(path); });
  for (const std::string& name : names)
    if (fs::IdentityOf(name) == file && !fs::IsLink(name))
      if (const int code = fs::RemoveFile(name); code != 0) throw IoError(code);
}

std::string MoveToBackup(const std::string& sourcePath) {
  return MoveToBackup(sourcePath, [&](const std::string& backup) { return fs::Rename(sourcePath, backup); });
}

std::string MoveToBackup(const std::string& sourcePath, const std::function<int(const std::string&)>& renameTo) {
  // Names that other programs keep taking are tried a hundred times at most;
  // then the code of a taken name ends the conversion.
  constexpr int kAttempts = 100;
  // The backup is beside the file, on its volume: the file's number tells it there.
  const auto file = fs::IndexOf(sourcePath);
  for (int attempt = 1;; ++attempt) {
    const std::string backup = BackupPathFor(sourcePath);
    if (!fs::PathFits(backup)) throw IoError(kErrorFilenameTooLong);
    const int code = renameTo(backup);
    if (code == 0) return backup;
    if (code == kErrorAlreadyExists && attempt < kAttempts) continue;
    // A rename reported as failed may still have happened (a network file system
    // that repeats a lost request): the file is then under the backup name and
    // nothing is left at the old one.
    if (file && !fs::EntryExists(sourcePath) && fs::IndexOf(backup) == file) return backup;
    throw IoError(code);
  }
}

}  // namespace orvex::convert
