// How a terminal stops a batch: Ctrl+C, SIGTERM and SIGHUP (on Windows Ctrl+C,
// Ctrl+Break and closing the console). The first request is only noted, and the
// terminal is told at once that the batch ends after the file in hand; the
// batch's session sees the note between blocks and between files. A second
// request ends the program at once, status 130, saying which file is left cut
// and where its original is.
//
// The handlers do nothing but count in a lock-free atomic and write a text
// prepared beforehand, with write(2) (WriteFile on Windows), and _exit: all
// async-signal-safe.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/batch_session.h"
#include "app/kinds.h"

namespace orvex::cli {

// The status of a batch ended by a stop, as a shell reports a Ctrl+C.
inline constexpr int kExitStopped = 130;

class StopRequests {
 public:
  // Takes the requests over for the life of the object; then the earlier
  // handling comes back. One object at a time.
  StopRequests();
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  // True once a stop has been asked for.
  bool Asked() const;

  // What a second request says: `target` is being written and may be cut;
  // its original is at `original`.
  void FileInHand(const std::string& target, const std::string& original);
  // No file is being written (its turn has ended): a second request cuts nothing.
  void NoFileInHand();
};

// A file whose turn in the batch has ended, and how.
struct FileTurn {
  app::FileOutcome outcome;
  std::string sourcePath;
};

// What the terminal says at the end of a stopped batch: the files done, the
// ones whose turn came without a conversion (a No, a refusal, a failed copy),
// and the ones not touched; `files` are all of the batch's, in its order.
std::string StoppedReport(const std::vector<FileTurn>& turns, const std::vector<std::string>& files);

// The command line's batch progress: the session's, with the stop requests
// brought to it whenever the batch asks, and the file in hand named for a
// second request from its start: its target, and its original (the source
// itself, or in an in-place conversion the backup name that it is moved to).
// The caller tells the requests when a file's turn has ended (NoFileInHand).
class StoppableProgress final : public app::BatchProgress {
 public:
  // The kind the file in hand is converted as; none for a file that is not touched.
  using KindInHand = std::function<std::optional<app::TConversionKind>()>;

  // `targetDir` is the target folder string; `session` and `requests` must outlive the progress.
  StoppableProgress(app::BatchSession& session, StopRequests& requests, KindInHand kind, std::string targetDir);

  void FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) override;
  void FileBytesDone(std::int64_t done) override;
  bool StopRequested() override;
  void BoxOpening() override;
  void BatchEnded() override;

 private:
  app::BatchSession& session_;
  StopRequests& requests_;
  KindInHand kind_;
  std::string targetDir_;
  // The last source folder and whether it is the target folder: asked once per
  // folder, as on Windows each folder's identity costs a question to the volume.
  std::string lastSourceDir_;
  bool lastInPlace_ = false;
};

}  // namespace orvex::cli
