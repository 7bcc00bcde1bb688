// The last step of an in-place conversion: the finished result, written aside
// and on the disk, takes the original's name, and the original its backup name,
// in an order that leaves the name holding the original or the whole result at
// every instant:
//   1. the original gets its backup name as a second name (a hard link; a
//      backup name taken meanwhile gives the next number, never replaces it);
//   2. the result replaces the original's name in one rename.
// A failure of step 2 removes the second name again: nothing changed.
// Where the file system has no hard links (FAT, some shares) or refuses this
// one, the original is renamed to its backup name and the result renamed to
// the free name: between those two renames the name holds nothing (the
// original is whole under its backup name, the result whole under its aside
// name); a failure of the second rename moves the original back.
#pragma once

#include <string>

#include "fs/io_error.h"

namespace orvex::convert {

// The calls the step makes, as the file layer gives them (a test's fake folder
// gives its own): each gives 0 or the Windows error code.
//   std::string BackupPathFor(original)    the free backup name
//   int LinkName(existing, link)           a second name, never replacing (183)
//   int ReplaceName(from, to)              one rename, replacing `to`
//   std::string MoveToBackup(original)     renames it to its free backup name
//                                          (see backup_name.h), or throws
//   int Rename(from, to)                   one rename, never replacing (183)
//   int RemoveFile(path)
//   bool RenamedAnyway(asidePath, name)    a failed rename happened all the same
// Gives the backup name. Throws IoError with the failed call's code.
template <class Names>
std::string ReplaceKeepingBackup(Names& names, const std::string& aside, const std::string& original) {
  // Names that other programs keep taking are tried a hundred times at most;
  // then the code of a taken name ends the conversion.
  constexpr int kAttempts = 100;
  bool linked = false;
  std::string backup;
  for (int attempt = 1;; ++attempt) {
    backup = names.BackupPathFor(original);
    const int code = names.LinkName(original, backup);
    if (code == 0) linked = true;
    if (code != kErrorAlreadyExists || attempt == kAttempts) break;
  }
  if (linked) {
    const int code = names.ReplaceName(aside, original);
    if (code == 0 || names.RenamedAnyway(aside, original)) return backup;
    names.RemoveFile(backup);
    throw IoError(code);
  }

  // No second name to be had: two renames.
  backup = names.MoveToBackup(original);
  const int code = names.ReplaceName(aside, original);
  if (code == 0 || names.RenamedAnyway(aside, original)) return backup;
  names.Rename(backup, original);
  throw IoError(code);
}

}  // namespace orvex::convert
