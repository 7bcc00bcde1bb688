// How a terminal stops a batch: Ctrl+C, SIGTERM and SIGHUP (on Windows Ctrl+C,
// Ctrl+Break and closing the console). A request is noted, the terminal is
// told at once that the batch ends now, and the batch's session sees the note
// at the next block of the file in hand: that file is given up unchanged, the
// files before it stay done and none after it is touched. A question waiting
// on the terminal ends at once, as a No. Later requests only say that the stop
// is under way: nothing ever ends the program in the middle of a file.
//
// A signal that was ignored when the program started (SIGHUP under nohup, a
// service manager's or a shell's ignored SIGINT) stays ignored: whoever started
// the program said that it should not stop for it.
//
// A closed Windows console ends the program as soon as its handler returns (the
// system gives it about five seconds): the handler waits until the batch has
// ended and its report is written.
//
// The POSIX handlers do nothing but count in lock-free atomics and write a text
// prepared beforehand with write(2): all async-signal-safe.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/batch.h"
#include "app/batch_session.h"

namespace orvex::cli {

// The status of a batch ended by Ctrl+C, as a shell reports it (128 + SIGINT).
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
  // A line typed on the terminal (standard input) in answer to a question,
  // without its line end; none once a stop is asked for, also when the stop
  // came the moment before the wait began, or at the input's end.
  std::optional<std::string> ReadReply() const;
  // The program's status after a stop, as a shell reports the first request's
  // signal: 130 for SIGINT (and every Windows request), 143 for SIGTERM, 129 for SIGHUP.
  int ExitStatus() const;
};

// A file whose turn in the batch has ended, and how.
struct FileTurn {
  app::FileOutcome outcome;
  std::string sourcePath;
};

// What the terminal says at the end of a stopped batch: the files done, the
// ones whose turn came without a conversion (a No, a refusal, a failed copy),
// the one given up by the stop, and the ones never reached, as the batch's
// summary counts them; names with their control characters escaped.
std::string StoppedReport(const std::vector<FileTurn>& turns, const std::vector<std::string>& notReached);

// The command line's batch progress: the session's, with the stop requests
// brought to it whenever the batch asks; `fileStarted`, when given, hears of
// each file as its turn comes, before any question about it.
class StoppableProgress final : public app::BatchProgress {
 public:
  // `session` and `requests` must outlive the progress.
  StoppableProgress(app::BatchSession& session, const StopRequests& requests,
                    std::function<void(const std::string& sourcePath)> fileStarted = {})
      : session_(session), requests_(requests), fileStarted_(std::move(fileStarted)) {}

  void FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) override {
    if (fileStarted_) fileStarted_(sourcePath);
    session_.FileStarted(index, count, sourcePath, bytes);
  }
  void FileBytesDone(std::int64_t done) override { session_.FileBytesDone(done); }
  bool StopRequested() override;
  void BoxOpening() override { session_.BoxOpening(); }
  void BatchEnded() override { session_.BatchEnded(); }

 private:
  app::BatchSession& session_;
  const StopRequests& requests_;
  std::function<void(const std::string&)> fileStarted_;
};

}  // namespace orvex::cli
