// Which names are the backups that a conversion in place leaves beside a file,
// so that a batch run a second time over the same folder never takes them (or
// the files already converted beside them) as sources again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvex::app {

// The name is a backup's: NAME_210 or NAME_210_N (N one or more digits).
bool IsBackupName(std::string_view fileName);

// The file at `path` was converted in place before: its backup PATH_210 is
// there, a file of its own (a second name of the file that a kill left between
// the backup's link and the replace is no backup). Through a link, the file it
// leads to and the backup beside that.
bool HasBackupBeside(const std::string& path);

// The backup that HasBackupBeside looks for: PATH_210, or through a link the
// one beside the file it leads to.
std::string BackupLookedFor(const std::string& path);

// No file at `path`, and its backup beside it: what a kill between the two
// renames of an in-place conversion leaves (where the file system has no hard
// links). Gives the newest backup (the one that conversion made), or none.
std::optional<std::string> InterruptedConversion(const std::string& path);

// Finishes such an interrupted conversion's first half backwards: the newest
// backup gets the file's name again, never replacing an entry, so the file can
// be converted as if nothing had happened. True when it was so.
bool ResumeInterruptedConversion(const std::string& path);

// The file whose interrupted conversion `backupPath` is: a backup name
// (NAME_210, NAME_210_N) whose NAME is missing, and which is the newest backup
// of NAME, the one InterruptedConversion(NAME) gives. A shell's wildcard lists
// that backup and not the missing NAME: the batch converts NAME, once.
std::optional<std::string> InterruptedOriginalOf(const std::string& backupPath);

}  // namespace orvex::app
