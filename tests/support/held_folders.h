// Folders whose readings hang until the test lets them go, as a folder on a
// share whose server stopped answering does, or break off midway, as one whose
// server went away during the reading does. Every other reading reads the real
// folder (app::ReadFolder).
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/folder_reads.h"
#include "app/pane_folder.h"

namespace orvex::testing {

struct HeldFolders {
  std::mutex mutex;
  std::condition_variable released;
  std::set<std::string> held, brokenOff;
  std::vector<std::thread::id> readers;  // the threads that read, in order

  void Hold(const std::string& folder) {
    const std::lock_guard lock(mutex);
    held.insert(folder);
  }
  void Release(const std::string& folder) {
    const std::lock_guard lock(mutex);
    held.erase(folder);
    released.notify_all();
  }
  void BreakOff(const std::string& folder) {
    const std::lock_guard lock(mutex);
    brokenOff.insert(folder);
  }
};

inline app::FolderReader ReaderOf(const std::shared_ptr<HeldFolders>& folders) {
  return [folders](const app::FolderAsk& ask) {
    bool breakOff = false;
    {
      std::unique_lock lock(folders->mutex);
      folders->readers.push_back(std::this_thread::get_id());
      folders->released.wait(lock, [&] { return folders->held.count(ask.folder) == 0; });
      breakOff = folders->brokenOff.count(ask.folder) != 0;
    }
    app::FolderRead read = app::ReadFolder(ask);
    if (breakOff && ask.list && !ask.names) {
      read.files.reset();
      read.failure = {1117, true};  // EIO as the system's code
    }
    return read;
  };
}

// The panes of the windows made while it stands read through `folders`; every
// folder held is let go when it ends, so that no reading waits for ever.
class HeldFolderReads {
 public:
  HeldFolderReads() : before_(app::PaneFolder::readFolder) { app::PaneFolder::readFolder = ReaderOf(folders); }
  ~HeldFolderReads() {
    app::PaneFolder::readFolder = before_;
    const std::lock_guard lock(folders->mutex);
    folders->held.clear();
    folders->released.notify_all();
  }
  HeldFolderReads(const HeldFolderReads&) = delete;
  HeldFolderReads& operator=(const HeldFolderReads&) = delete;

  std::shared_ptr<HeldFolders> folders = std::make_shared<HeldFolders>();

 private:
  app::FolderReader before_;
};

}  // namespace orvex::testing
