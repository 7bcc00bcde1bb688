// Watches one folder on a worker thread (ReadDirectoryChangesW) and tells the
// window's thread by a posted message which entries in it changed, by name; the
// window's thread takes the names and updates their rows. Changes that come
// while a message is already on its way are gathered into it.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "win32/handles.h"

namespace orvex::win32 {

class FolderWatch {
 public:
  // The system's call that asks for the folder's next changes; a test puts a
  // call of its own here (a network drive that cannot watch, say).
  using RequestChanges = BOOL(WINAPI*)(HANDLE folder, LPVOID buffer, DWORD length, BOOL subtree, DWORD filter,
                                       LPDWORD returned, LPOVERLAPPED overlapped,
                                       LPOVERLAPPED_COMPLETION_ROUTINE routine);
  static inline RequestChanges requestChanges = ::ReadDirectoryChangesW;

  // What changed since the window's thread last took the changes.
  struct Changes {
    std::vector<std::string> names;  // each once, in the process's code page
    bool lost = false;   // more changes than the system could keep: read the whole folder
    bool ended = false;  // the folder went away or cannot be watched any more
  };

  // Each batch of changes posts `message` with `tag` as its wParam to `window`.
  FolderWatch(HWND window, UINT message, WPARAM tag) : window_(window), message_(message), tag_(tag) {}
  ~FolderWatch() { Stop(); }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches `folder` (a path in the process's code page) in place of the folder
  // watched before. Returns once the watch is in place, so a reading of the
  // folder after it misses no change; false, with nothing left running, when
  // the folder cannot be opened or the system cannot watch it (the first request
  // fails, as on some network drives).
  bool Start(const std::string& folder);
  void Stop();
  // The window's thread takes the changes: the next change posts a new message.
  Changes Take();

 private:
  void Run(HANDLE folder, HANDLE stop, HANDLE armed);
  void Keep(const std::byte* records, DWORD bytes);
  void Post();

  HWND window_;
  UINT message_;
  WPARAM tag_;
  UniqueHandle folder_;
  UniqueHandle stop_;
  std::thread thread_;
  std::atomic<bool> refused_{false};  // the first request failed
  std::mutex mutex_;                  // guards what follows
  Changes pending_;
  std::unordered_set<std::string> pendingNames_;
  bool posted_ = false;
};

}  // namespace orvex::win32
