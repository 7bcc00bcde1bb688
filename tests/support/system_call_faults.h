// Faults of system calls that no real file system here can stage on demand
// (and a kill at any call):
// another program taking a name between a check and a rename, a file system
// without RENAME_NOREPLACE or copy_file_range, a signal that interrupts a
// read, a write or a copy, a
// folder that cannot be made, a folder whose reading breaks off midway, a name that another program links to another
// file between a check and an open. A test program built with system_call_faults.cpp
// defines these calls itself, so its own calls (and its libraries') reach them
// before the C library's; each passes the call on unchanged until a test arms
// a fault. Linux only.
#pragma once

#include <cstddef>
#include <string>

namespace orvex::testing {

struct SystemCallFaults {
  // renameat2 with RENAME_NOREPLACE fails with EINVAL, as on NFS and many FUSE mounts.
  bool noReplaceUnsupported = false;
  // renameat2 with RENAME_EXCHANGE fails with EINVAL, as on file systems without it.
  bool noExchange = false;
  // link and linkat fail with EPERM, as on file systems without hard links (FAT).
  bool noHardLinks = false;
  // Before each of the next `squattedRenames` renames or links, another program
  // creates a file holding `squatterText` under the new name (unless one is there).
  int squattedRenames = 0;
  std::string squatterText = "another program's file";
  // The next rename fails with this errno; after moving the entry all the same
  // when `renameHappensAnyway` (a network file system repeating a lost request).
  int failedRenameErrno = 0;
  bool renameHappensAnyway = false;
  // That failure comes only after this many renames have passed.
  int renamesBeforeFailure = 0;
  // The next `interruptedReads` reads (read or pread) and writes of exactly
  // `interruptedSize` bytes fail with EINTR before moving a byte, as when a
  // signal arrives.
  std::size_t interruptedSize = 0;
  int interruptedReads = 0;
  int interruptedWrites = 0;
  // The next `interruptedCopies` copy_file_range calls fail with EINTR before
  // moving a byte.
  int interruptedCopies = 0;
  // copy_file_range fails with ENOSYS, as on kernels without it.
  bool copyRangeUnsupported = false;
  // mkdir of exactly this path fails with EACCES; only the first time when
  // `refusedOnce` (a folder that another program held for a moment).
  std::string refusedFolder;
  bool refusedOnce = false;
  // Just before the next open of exactly `linkedOnOpen`, or rename or link onto it,
  // another program puts a hard link to `linkTarget` under that name (removing
  // what stood there), so that the name leads to that file after every check
  // made before.
  std::string linkedOnOpen;
  std::string linkTarget;
  // The process is killed (SIGKILL, as at a power failure) just before its
  // file-system call number `callsBeforeKill` + 1 from now: open, write,
  // copy_file_range, fdatasync, fsync, syncfs, sync_file_range, fchmod,
  // fchown, link, linkat, rename, renameat2, unlink, close. -1: never.
  int callsBeforeKill = -1;
  // The next reading of a folder breaks off with EIO after this many entries,
  // as on a network file system whose server goes away midway (-1: never).
  int readdirFailsAfter = -1;
};

// The faults armed now; every test starts with none (see ArmedFaults).
SystemCallFaults& Faults();

// Arms faults for one scope and disarms them at its end.
class ArmedFaults {
 public:
  explicit ArmedFaults(SystemCallFaults faults) { Faults() = std::move(faults); }
  ~ArmedFaults() { Faults() = {}; }
  ArmedFaults(const ArmedFaults&) = delete;
  ArmedFaults& operator=(const ArmedFaults&) = delete;
};

}  // namespace orvex::testing
