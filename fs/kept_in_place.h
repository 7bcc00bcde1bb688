// In place the result takes the original's name, and with it what the original
// was besides its content: a data file on a server must still open for the
// users it opened for. Given to the file written aside before its rename.
#pragma once

#include "fs/file_layer.h"

namespace orvex::fs {

// Gives `result` what `original` is besides its content. Here: its owner and
// group (where this run may set them: root, or an owner in that group), and
// every extended attribute it has, its ACL (system.posix_acl_access) among
// them, none that it has not (a folder's default ACL on the new file); the
// permission bits come from TakePermissions. On Windows: its security
// descriptor (owner where this run may set it, group, the access list as it
// is, inherited entries and protection included, the audit list where this run
// may read it), its attributes but read-only (TakePermissions sets that last),
// its creation time and its named (alternate) streams. Throws fs::IoError when something that the
// original has cannot be given (an attribute that does not fit, say); what
// only a more privileged run could set (another owner, the trusted and
// security attributes) is left as the system makes it.
void KeepWhatTheOriginalWas(const RecordFile& original, RecordFile& result);

}  // namespace orvex::fs
