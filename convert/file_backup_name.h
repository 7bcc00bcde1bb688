// The name under which an in-place conversion keeps the file's ORVEX-B content.
#pragma once

#include <functional>
#include <string>

#include "fs/file_layer.h"

namespace orvex::convert {

// An in-place conversion keeps the file's content under its name followed by this.
inline constexpr const char* kFileBackupSuffix = "_210";

// NAME_210 when no entry of that name exists in the folder; otherwise NAME_210_N
// with N one more than the highest such number already there, so an earlier
// backup is never replaced and the numbers follow the order of the conversions.
std::string BackupPathFor(const std::string& sourcePath);

// Renames the file at `sourcePath` to its backup name and gives that name. A name
// that another program takes between the choice and the rename gives the next
// number. Throws IoError when the file could not be moved (206 for a backup
// path too long), so that nothing but the user's own file is ever read as the
// source.
std::string MoveToBackup(const std::string& sourcePath);
// The same, each rename made by `renameTo(backup)` (0 or the Windows code):
// in place, the file that was read renamed by its own handle.
std::string MoveToBackup(const std::string& sourcePath, const std::function<int(const std::string&)>& renameTo);

// Removes the backup names (NAME_210, NAME_210_N) that are second names of the
// file at `sourcePath`, whose identity is `file`: what a kill between the
// backup's link and the replace leaves. They hold no backup, only the file
// itself, which keeps its own name. Throws IoError when one cannot be removed.
void RemoveSecondNamesAsBackups(const std::string& sourcePath, const fs::FileId& file);

}  // namespace orvex::convert
