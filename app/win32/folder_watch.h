// Watches one folder on a worker thread (ReadDirectoryChangesW) and tells the
// window's thread by a posted message that something in it changed; the
// window's thread does the reading. Changes that come while a message is
// already on its way are folded into it.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "app/win32/handles.h"

namespace orvex::win32 {

class FolderWatch {
 public:
  // Each change posts `message` with `tag` as its wParam to `window`.
  FolderWatch(HWND window, UINT message, WPARAM tag) : window_(window), message_(message), tag_(tag) {}
  ~FolderWatch() { Stop(); }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches `folder` (a path in the process's code page) in place of the folder
  // watched before; false when it cannot be opened. Returns once the watch
  // is in place, so a reading of the folder after it misses no change.
  bool Start(const std::string& folder);
  void Stop();
  // The window's thread takes the message: the next change posts a new one.
  void Taken() { posted_.store(false); }
  // The watch has ended by itself (the folder was removed or cannot be read).
  bool Ended() const { return ended_.load(); }

 private:
  void Run(HANDLE folder, HANDLE stop, HANDLE armed);
  void Post();

  HWND window_;
  UINT message_;
  WPARAM tag_;
  UniqueHandle folder_;
  UniqueHandle stop_;
  std::thread thread_;
  std::atomic<bool> posted_{false};
  std::atomic<bool> ended_{true};
};

}  // namespace orvex::win32
