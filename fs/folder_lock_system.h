// The system's part of the folder lock (folder_lock_posix.cpp,
// folder_lock_win32.cpp), behind folder_lock.h.
#pragma once

#include <memory>
#include <string>

#include "fs/folder_lock.h"

namespace orvex::fs {

// What one process holds of a folder: the system's kind of it lets go when it goes.
struct FolderLock::State {
  bool held = false;
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  virtual ~State() = default;
  // See FolderLock::BeforeFolderRenamed.
  virtual void LetGoBeforeRename() {}
};

// Takes the lock of `folder` for this process: none when another run holds it
// (`holder` hears who), a state that holds nothing where no lock can be made.
// The state lets go when it goes.
std::shared_ptr<FolderLock::State> TakeFolderLock(const std::string& folder, LockHolder* holder);

}  // namespace orvex::fs
