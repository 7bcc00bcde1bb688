/*
 * Recognises backups by name and finds conversions in place that were cut off, asking the file
 * system afresh on each call. InterruptedConversion goes from a missing file to its newest backup,
 * and ResumeInterruptedConversion renames that backup back. InterruptedOriginalOf goes the other
 * way, from backup to file, and confirms each guess through InterruptedConversion, so both
 * directions agree on which backup counts.
 */
#include "app/file_backups.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "convert/file_backup_name.h"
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
  // "ADRESY.DAT_210" gets here because its last digits are the suffix's own and "ADRESY.DAT"
  // before them has no suffix. A bare "_210" is refused, as no file name would be left.
  return fileName.size() > suffix.size() && fileName.ends_with(suffix);
}

std::string BackupLookedFor(const std::string& named) {
  return (fs::IsLink(named) ? fs::RealPath(named) : named) + convert::kFileBackupSuffix;
}

bool HasBackupBeside(const std::string& named) {
  const std::string path = fs::IsLink(named) ? fs::RealPath(named) : named;
  const std::string backup = BackupLookedFor(named);
  // A missing file with a backup counts as having one; SameEntry is asked only when both names
  // exist.
  return fs::EntryExists(backup) && !(fs::FileExists(path) && fs::SameEntry(path, backup));
}

std::optional<std::string> InterruptedConversion(const std::string& path) {
  if (fs::EntryExists(path)) return std::nullopt;
  const std::string backup = path + convert::kFileBackupSuffix;
  if (!fs::FileExists(backup)) return std::nullopt;
  // The newest is the highest number; NAME_210 where there is none.
  const std::string next = convert::BackupPathFor(path);
  const auto underscore = next.rfind('_');
  // If BackupPathFor gives NAME_210_3, the number is 3 and the loop tries _2, then _1, passing
  // over gaps, before NAME_210 itself is returned. A number of 1 skips the loop.
  const unsigned long number = next == backup ? 1 : std::stoul(next.substr(underscore + 1));
  for (unsigned long n = number - 1; n > 0; --n)
    if (const std::string numbered = backup + "_" + std::to_string(n); fs::FileExists(numbered)) return numbered;
  return backup;
}

bool ResumeInterruptedConversion(const std::string& path) {
  const auto backup = InterruptedConversion(path);
  // False means either that there was nothing to resume or that the rename failed.
  return backup && fs::Rename(*backup, path) == 0;
}

std::optional<std::string> InterruptedOriginalOf(const std::string& backupPath) {
  const std::string_view suffix = convert::kFileBackupSuffix;
  // NAME_210, or NAME_210_N with the number taken off; "A_210_210" may be
  // either, so both readings are tried.
  std::vector<std::string> originals;
  if (backupPath.ends_with(suffix)) originals.push_back(backupPath.substr(0, backupPath.size() - suffix.size()));
  if (const std::size_t underscore = backupPath.rfind('_');
      underscore != std::string::npos && underscore + 1 < backupPath.size() &&
      std::all_of(backupPath.begin() + static_cast<std::ptrdiff_t>(underscore) + 1, backupPath.end(),
                  [](unsigned char c) { return std::isdigit(c) != 0; }) &&
      std::string_view(backupPath).substr(0, underscore).ends_with(suffix))
    originals.push_back(backupPath.substr(0, underscore - suffix.size()));
  for (const std::string& original : originals) {
    // A bare "_210" leaves an empty name and "dir/_210" leaves only the folder, so neither names a
    // file.
    if (original.empty() || original.ends_with(fs::kSeparator)) continue;
    // An older backup is turned down here: for NAME_210 the search may give NAME_210_1, and then
    // only the latter leads to NAME.
    if (const auto newest = InterruptedConversion(original); newest && fs::NameKey(*newest) == fs::NameKey(backupPath))
      return original;
  }
  return std::nullopt;
}

}  // namespace orvex::app
