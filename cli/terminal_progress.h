// The progress of a batch on a terminal: one line on the error stream, drawn
// over itself, once the batch has run for a second, and only when the error
// stream is a terminal. The line is erased before every box or report, so that
// questions and reports start on a clean line.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/dialogs.h"
#include "app/progress.h"

namespace orvex::cli {

// Whether the program's error stream is a terminal (a console on Windows).
bool StandardErrorIsTerminal();

class TerminalProgress final : public app::BatchProgress, public app::Dialogs {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Boxes go on to `dialogs`; the line goes to `err` when `terminal` is true.
  TerminalProgress(app::Dialogs& dialogs, std::ostream& err, bool terminal,
                   Clock clock = std::chrono::steady_clock::now);

  void FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) override;
  void FileBytesDone(std::int64_t done) override;
  // A terminal stops a batch with Ctrl+C, which ends the program.
  bool StopRequested() override { return false; }
  void BatchEnded() override;

  app::Answer Message(const std::string& text, const std::string& title, app::Icon icon,
                      app::Buttons buttons) override;
  std::string Input(const std::string& caption, const std::string& prompt, const std::string& defaultText) override;

  // Erases the line, if one is shown.
  void Clear();

 private:
  void Draw();

  app::Dialogs& dialogs_;
  std::ostream& err_;
  bool terminal_;
  Clock clock_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point drawn_;
  bool batchStarted_ = false;
  std::string file_;  // "Plik 3 z 20: ADRESY.DAT"
  std::int64_t bytes_ = 0;
  std::int64_t done_ = 0;
  std::size_t shownWidth_ = 0;  // characters of the line on the terminal
};

}  // namespace orvex::cli
