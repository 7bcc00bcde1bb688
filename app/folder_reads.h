// A pane's folder read beside the window's thread. A folder on a share whose
// server stopped answering can hold a reading, an existence check or the start
// of a watch for minutes; the window's thread never waits that long. It waits a
// moment (kFolderAnswerWait) without running any event loop, which is all a
// folder that answers needs; a later answer reaches the window's thread through
// WindowThread::Post. Each reading has its number: the answer of a reading that
// a later one replaced (another folder taken, F5 again) is dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/window_thread.h"
#include "fs/file_layer.h"
#include "fs/folder_watch.h"

namespace orvex::app {

// How long the window's thread waits for a folder's answer before it goes on
// and takes the answer when it comes: no time a user notices, and enough for
// any folder that answers at all.
inline constexpr std::chrono::milliseconds kFolderAnswerWait{250};
// A folder whose answer has not come after this long is shown as unavailable,
// as the folder tree shows one.
inline constexpr std::chrono::milliseconds kFolderUnavailableAfter{3000};

// What a pane asks of its folder.
struct FolderAsk {
  FolderAsk() = default;
  explicit FolderAsk(std::string folderAsked) : folder(std::move(folderAsked)) {}

  std::string folder;
  // A watch started on the folder before it is read, so that no change between
  // the two is missed: always, when another folder stands at the path than
  // `known`, or never.
  enum class Watch { Never, Start, StartIfReplaced } watch = Watch::Never;
  std::optional<fs::FileId> known;  // the folder the pane lists, for StartIfReplaced and `names`
  // Whether the folder's files are read at all (an existence check reads none).
  bool list = true;
  // Only the entries of these names, unless another folder stands at the path
  // than `known`: then the whole folder.
  std::optional<std::vector<std::string>> names;
  std::function<void()> wake;  // the new watch's (fs::FolderWatch)
};

// What the reading found.
struct FolderRead {
  bool there = false;  // a folder stands at the path
  std::optional<fs::FileId> identity;
  bool replaced = false;  // another folder than `known` stands there
  // The folder's files, or none: not there, not readable, or broken off (`failure`).
  std::optional<std::vector<fs::FileEntry>> files;
  fs::ListingFailure failure;
  // The entries asked for by name, each with its file or none (gone, or a folder).
  std::vector<std::pair<std::string, std::optional<fs::FileEntry>>> entries;
  bool watchTried = false;
  std::unique_ptr<fs::FolderWatch> watch;  // started, when tried and the folder can be watched
};

// The reading itself, on the calling thread, through the file-system layer.
FolderRead ReadFolder(const FolderAsk& ask);
using FolderReader = std::function<FolderRead(const FolderAsk&)>;

// A watch ended away from the window's thread: stopping one on Windows waits
// for its thread, which may wait for a share.
void StopBeside(std::unique_ptr<fs::FolderWatch> watch);

// One pane's readings. Lives on the window's thread; each reading runs on a
// thread of its own, so that a folder that hangs holds no reading of another.
class FolderReads {
 public:
  // `window` must outlive this; `unavailableAfter` is the time after which a
  // reading still on its way counts as slow (tests make it 0).
  explicit FolderReads(WindowThread& window, FolderReader read = ReadFolder,
                       std::chrono::milliseconds unavailableAfter = kFolderUnavailableAfter);
  // No answer arrives after this: the readings still on their way end by themselves.
  ~FolderReads();
  FolderReads(const FolderReads&) = delete;
  FolderReads& operator=(const FolderReads&) = delete;

  using Arrived = std::function<void(FolderRead& read)>;
  // Starts reading `ask` beside, in place of any reading on its way, and waits
  // at most `wait` for it. `arrived` runs on the window's thread with what was
  // found: before Start returns when the answer came in time, later otherwise,
  // unless a later Start came first. `slow` runs there once the reading has
  // been on its way for `unavailableAfter`, and only then.
  void Start(FolderAsk ask, Arrived arrived, std::function<void()> slow, std::chrono::milliseconds wait);
  // A reading is on its way.
  bool Pending() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  FolderReader read_;
  std::chrono::milliseconds unavailableAfter_;
};

}  // namespace orvex::app
