// The folder watch: follows one folder and tells, by name, which entries in it
// were created, removed, renamed or written, so that a file pane updates the
// rows of those entries alone. One interface, a file per system beside it:
// folder_watch_posix.cpp (inotify; elsewhere than on Linux nothing can be
// watched) and folder_watch_win32.cpp (ReadDirectoryChangesW on a thread of the
// watch's own). No window toolkit here: a window learns that changes wait in
// its own way (below) and then takes them with Take().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include "fs/windows_api.h"
#endif

namespace orvex::fs {

// What a watch saw since its changes were last taken.
struct FolderChanges {
  std::vector<std::string> names;  // the entries that changed, each once, in the order first seen
  bool lost = false;               // more changes than the system could keep: the whole folder is to be read again
  bool ended = false;              // the folder went away or can no longer be watched: the watch has stopped
};

class FolderWatch {
 public:
  // How the caller learns that changes wait. On Windows the watch calls `wake`
  // on its own thread (never the caller's) once changes wait and none were
  // announced since the last Take; a window posts itself a message there.
  // Elsewhere `wake` is never called: the caller's event loop waits until
  // Descriptor() can be read.
  explicit FolderWatch(std::function<void()> wake = {});
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Follows `folder` in place of the folder followed before. Returns once the
  // watch is in place, so that a reading of the folder after it misses no
  // change; false, with nothing left running, when the folder cannot be opened
  // or the system cannot watch it (as some network drives cannot).
  bool Start(const std::string& folder);
  void Stop();

  // The changes since the last Take, without waiting; none when nothing changed.
  FolderChanges Take();

  // Readable while changes wait to be taken; -1 while nothing is watched, and
  // always on Windows.
  int Descriptor() const;

#ifdef _WIN32
  // The system's call that asks for the folder's next changes; a test puts a
  // call of its own here (a network drive that cannot watch, say).
  using RequestChanges = BOOL(WINAPI*)(HANDLE folder, LPVOID buffer, DWORD length, BOOL subtree, DWORD filter,
                                       LPDWORD returned, LPOVERLAPPED overlapped,
                                       LPOVERLAPPED_COMPLETION_ROUTINE routine);
  static inline RequestChanges requestChanges = ::ReadDirectoryChangesW;
#endif

 private:
  struct State;
  std::function<void()> wake_;
  std::unique_ptr<State> state_;
};

}  // namespace orvex::fs
