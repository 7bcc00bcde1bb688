// The progress of a batch on a terminal: one line on the error stream, drawn
// over itself when the batch session says (once the batch has run for a
// second, at most ten times a second), and only when the error stream is a
// terminal. The line is erased before every box or report, so that questions
// and reports start on a clean line.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/batch_session.h"
#include "app/dialogs.h"

namespace orvex::cli {

// Whether the program's error stream is a terminal (a console on Windows).
bool StandardErrorIsTerminal();

// The width of the terminal of the error stream in columns; 80 when it cannot be told.
std::size_t TerminalColumns();

// The batch session's view on a terminal, and the boxes' way to it.
class TerminalProgress final : public app::SessionView, public app::Dialogs {
 public:
  // Boxes go on to `dialogs`; the line goes to `err` when `terminal` is true,
  // cut to fit `columns` so that it never wraps. The session reads `clock`.
  TerminalProgress(app::Dialogs& dialogs, std::ostream& err, bool terminal, std::size_t columns = 80,
                   app::Clock& clock = app::SteadyClock());

  // The session that the batch runs in.
  app::BatchSession& Session() { return session_; }

  void ShowProgress(const app::ProgressShown& shown) override;
  void LetEventsThrough() override {}
  void BatchEnded() override;

  app::Answer Message(const std::string& text, const std::string& title, app::Icon icon, app::Buttons buttons) override;
  std::optional<std::string> InputOrCancel(const std::string& caption, const std::string& prompt,
                                           const std::string& defaultText) override;

  // Erases the line, if one is shown.
  void Clear();

 private:
  app::Dialogs& dialogs_;
  std::ostream& err_;
  bool terminal_;
  std::size_t lineWidth_;       // characters the line may have: one less than the columns
  std::size_t shownWidth_ = 0;  // characters of the line on the terminal
  app::BatchSession session_;
};

}  // namespace orvex::cli
