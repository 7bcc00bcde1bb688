// Which names are the backups that a conversion in place leaves beside a file,
// so that a batch run a second time over the same folder never takes them (or
// the files already converted beside them) as sources again.
#pragma once

#include <string>
#include <string_view>

namespace orvex::app {

// The name is a backup's: NAME_210 or NAME_210_N (N one or more digits).
bool IsBackupName(std::string_view fileName);

// The file at `path` was converted in place before: its backup PATH_210 is there.
bool HasBackupBeside(const std::string& path);

}  // namespace orvex::app
