// One run at a time changes a folder. A run that writes into a folder holds a
// lock on a file in it that the system keeps for the open file and drops when the
// process ends, however it ends, and that every computer on the same share sees:
// on Windows the file is opened sharing no writes (the file server enforces it)
// and goes when closed; elsewhere an open file description lock (fcntl), which
// NFS passes to its server, on a file removed when the run lets go. The file's
// content names the holder for the message of a second run, and only for that:
// whether a folder is held is told by the lock alone, never by the file being there.
//
// A run holds the lock of one folder at a time: the folder it writes into (a
// conversion reads its source and changes nothing there, and in place the two
// are one folder), so no two runs can each hold what the other waits for.
// Within one process every taker of a folder shares the one lock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvex::fs {

// The lock file's name: hidden (a dot here, the hidden attribute on Windows),
// and no data file's name, so no listing, wildcard or pane takes it (IsAsideName).
inline constexpr const char* kFolderLockName = ".~orvex-lock";

// Who holds a folder, as its lock file tells it; texts made printable and short.
struct LockHolder {
  std::string computer;
  std::string user;
  std::string program;
  std::int64_t since = 0;  // seconds since 1970-01-01 UTC; 0 when not told
};

// The holder's description of this process, as it writes it into the lock file.
LockHolder ThisRun();

class FolderLock {
 public:
  // Takes the lock of `folder` now, without waiting. None when another run holds
  // it; `holder` then hears who that is, as far as its file tells. A folder where
  // no lock can be made (no file may be created in it, or its file system gives
  // no locks) gives a lock that holds nothing: nothing can be written there by
  // this run either, or nothing better can be had. The first taker in a process
  // removes what killed runs left lying aside in the folder (RemoveAsideLeftovers):
  // under the lock no other run is writing there.
  static std::optional<FolderLock> TryTake(const std::string& folder, LockHolder* holder = nullptr);

  FolderLock(FolderLock&&) noexcept = default;
  FolderLock& operator=(FolderLock&& other) noexcept;
  // The last taker in the process lets go: the leftovers are removed once more
  // (also when the folder was renamed meanwhile), then the lock file.
  ~FolderLock();

  // The lock is held: the system keeps it for this run.
  bool Held() const;

  // The folder itself is about to be renamed (a backup of the data folder). On
  // Windows the system renames no folder with a file open in it, so the lock
  // lets go here: the rename then fails if another run has taken the folder
  // meanwhile. Elsewhere the lock goes with the folder and holds on.
  void BeforeFolderRenamed();

  struct State;

 private:
  explicit FolderLock(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

// What a lock file says of its holder: four lines (computer, user, program,
// seconds since 1970), each cut to a sensible length and stripped of control
// characters, so that another user's file can put nothing on a terminal.
LockHolder ParseLockHolder(const std::string& content);
std::string LockHolderContent(const LockHolder& holder);

}  // namespace orvex::fs
