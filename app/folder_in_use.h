// One run at a time changes a folder (fs/folder_lock.h): a batch, the backup of
// the data folder, and the command line before it decides anything about the
// files holds the lock of the folder it changes. A second run, a window or the
// command line on this computer or another, is told who holds it and changes
// nothing: both windows show the box, the command line the line and its status.
#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

#include "fs/folder_lock.h"

namespace orvex::app {

inline constexpr const char* kTitleFolderInUse = "Folder zajęty";

// "Folder /srv/orvex/ jest teraz zmieniany przez inny program: orvex-convert
// (4711), użytkownik jan, komputer BIURO-2, od 3.01.2027 05:12.\rNic nie
// zostało zmienione. Spróbuj ponownie, gdy tamten skończy."
std::string FolderInUseText(const std::string& folder, const fs::LockHolder& holder);

// "Folder /srv/orvex/ jest teraz zmieniany przez inny program: orvex-convert
// (4711), ... od 3.01.2027 05:12. Czekam, aż tamten skończy."
std::string WaitingForFolderText(const std::string& folder, const fs::LockHolder& holder);

// Another run holds the folder: nothing was changed. what() is the box's text.
class FolderInUse : public std::runtime_error {
 public:
  FolderInUse(const std::string& folder, const fs::LockHolder& holder)
      : std::runtime_error(FolderInUseText(folder, holder)), folder_(folder), holder_(holder) {}
  const std::string& Folder() const { return folder_; }
  const fs::LockHolder& Holder() const { return holder_; }

 private:
  std::string folder_;
  fs::LockHolder holder_;
};

// Whether to give up waiting for a folder (a stop asked for); asked between two tries.
using GivingUp = std::function<bool()>;
// Told once, before the first wait, who holds the folder.
using WaitingFor = std::function<void(const fs::LockHolder& holder)>;

// Holds the lock of `folder` for as long as the object lives. When another run
// holds it, tries again for up to `wait` (none: at once), then throws FolderInUse.
fs::FolderLock HoldFolder(const std::string& folder, std::chrono::milliseconds wait = {}, const GivingUp& givingUp = {},
                          const WaitingFor& waiting = {});

}  // namespace orvex::app
