// What a batch tells the user while it runs, and how the user stops it: the
// window shows a progress box with a stop button, the command line a line on a
// terminal, the tests record the reports and stop where a script says.
#pragma once

#include <cstdint>
#include <string>

namespace orvex::app {

class BatchProgress {
 public:
  virtual ~BatchProgress() = default;
  // The batch takes file `index` (from 0) of the `count` selected: `sourcePath`, `bytes` long.
  virtual void FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) = 0;
  // `done` bytes of the file in hand have been read and converted.
  virtual void FileBytesDone(std::int64_t done) = 0;
  // True once the user asked to stop: the file in hand is given up at its next
  // block, and no file after it is touched or asked about.
  virtual bool StopRequested() = 0;
  // A question or message about the file in hand opens now; what the user
  // sees of the progress must name that file while the box is open.
  virtual void BoxOpening() {}
  // The batch has ended, whether done, stopped or ended by an error (before the
  // error is shown). Told only of a batch that had files to handle.
  virtual void BatchEnded() {}
};

}  // namespace orvex::app
