// Windows: an open file removed by its handle alone (file_layer_win32.cpp),
// for the files of the program's own in a data folder (written aside, the
// folder's lock), which must go from the folder they are in whatever became of
// its path while they were open.
#pragma once

#include "fs/windows_api.h"

namespace orvex::fs {

// Marks the open `handle` (opened with DELETE) to go when its last handle
// closes: with POSIX semantics where the file system has them (its name goes
// at once, read-only or not), elsewhere once its read-only attribute is off.
// Gives 0 or the Windows error code.
int MarkForRemoval(HANDLE handle);

}  // namespace orvex::fs
