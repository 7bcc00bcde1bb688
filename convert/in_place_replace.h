// The last step of an in-place conversion: the finished result, written aside
// and on the disk, takes the original's name, and the original its backup name,
// in an order that leaves the name holding the original or the whole result at
// every instant, and that puts the result only over the file it was made from:
//   1. the file that was read gets its backup name as a second name (a hard
//      link to the open file; a backup name taken meanwhile gives the next
//      number, never replaces it);
//   2. right before the replace the name must still lead to that file: one
//      that another program put there meanwhile is kept, and nothing changes;
//   3. the result replaces the original's name in one rename.
// A failure of step 2 or 3 removes the second name again: nothing changed.
// Where the file system has no hard links (FAT, some shares) or refuses this
// one, the original is renamed to its backup name (and must be the file read
// there) and the result renamed to the free name, never over a file that came
// there meanwhile: between those two renames the name holds nothing (the
// original is whole under its backup name, the result whole under its aside
// name); a failure of the second rename moves the original back. On Windows
// this is the way always: the file read is held sharing no deletion, so no
// other program can rename it, remove it or put a file over its name, and it
// is renamed (and moved back) by its own handle; the check and the rename
// are then one thing.
// Every undo is checked: one that fails too ends with NotPutBack, which says
// what each name holds.
#pragma once

#include <string>

#include "fs/io_error.h"

namespace orvex::convert {

// The file layer's errors (fs/io_error.h), as the conversion raises them.
using fs::IoError;
using fs::kErrorAlreadyExists;
using fs::NameChanged;
using fs::NotPutBack;

// The calls the step makes, as the file layer gives them (a test's fake folder
// gives its own): each gives 0 or the Windows error code.
//   std::string BackupPathFor(original)    the free backup name
//   int LinkName(original, link)           a second name of the file read,
//                                          never replacing (183)
//   bool IsFileRead(name)                  the name leads to the file read
//   int ReplaceName(from, to)              one rename, replacing `to` only while
//                                          it is the file read (183 otherwise)
//   std::string MoveToBackup(original)     renames the file read to its free
//                                          backup name (see file_backup_name.h), or throws
//   int RenameFileRead(from, to)           renames what MoveToBackup moved, now
//                                          at `from`, never replacing (183): on
//                                          Windows the file read, by its handle
//   int Rename(from, to)                   one rename, never replacing (183)
//   int RemoveFile(path)
//   bool RenamedAnyway(asidePath, name)    a failed rename happened all the same
// Gives the backup name. Throws IoError with the failed call's code,
// NameChanged when the name no longer leads to the file read, NotPutBack when
// an undo failed.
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
    // The second name goes again after any failure; if it cannot, it is a
    // second name of the original, or where another file took the name, the
    // original's only one.
    const auto unlinked = [&](auto failure) {
      if (const int undo = names.RemoveFile(backup); undo != 0)
        throw NotPutBack(failure.code(),
                         names.IsFileRead(original) ? NotPutBack::Left::SecondName : NotPutBack::Left::OriginalInBackup,
                         backup);
      return failure;
    };
    if (!names.IsFileRead(backup) || !names.IsFileRead(original)) throw unlinked(NameChanged());
    const int code = names.ReplaceName(aside, original);
    if (code == 0 || names.RenamedAnyway(aside, original)) return backup;
    if (code == kErrorAlreadyExists) throw unlinked(NameChanged());
    throw unlinked(IoError(code));
  }

  // No second name to be had: two renames.
  if (!names.IsFileRead(original)) throw NameChanged();
  backup = names.MoveToBackup(original);
  // The original goes back to its name after any failure; if it cannot, it
  // stays whole under its backup name.
  const auto movedBack = [&](auto failure) {
    if (const int undo = names.RenameFileRead(backup, original); undo != 0)
      throw NotPutBack(failure.code(), NotPutBack::Left::OriginalInBackup, backup);
    return failure;
  };
  if (!names.IsFileRead(backup)) throw movedBack(NameChanged());
  const int code = names.Rename(aside, original);
  if (code == 0 || names.RenamedAnyway(aside, original)) return backup;
  if (code == kErrorAlreadyExists) throw movedBack(NameChanged());
  throw movedBack(IoError(code));
}

}  // namespace orvex::convert
