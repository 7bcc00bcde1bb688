// The backup folder's name that the user types in step 3a: a path that does
// not start at a root or a drive is taken relative to the data folder's parent
// folder, where the proposed name ("<data folder>.210") stands too, never
// relative to wherever the program was started.
#pragma once

#include <string>

namespace orvex::app {

// "kopia" typed for the data folder "/srv/orvex" gives "/srv/kopia"; "../kopia"
// gives "/kopia"; "/mnt/kopia" (on Windows "D:\kopia" or "\\server\share\kopia")
// stays as typed.
std::string BackupPathFromTyped(const std::string& dataFolder, const std::string& typed);

}  // namespace orvex::app
