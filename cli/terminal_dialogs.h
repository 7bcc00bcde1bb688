// The batch's boxes on a terminal: refusals and reports on the error stream,
// questions asked on standard input, or answered by the options, or No when
// nobody can answer. The batch asks two questions, each with its own answer:
// whether to overwrite an existing target (-y / -n) and whether to convert a
// file whose size is no whole number of records (--any-size).
//
// In place (the target folder is the file's own) the overwrite question is
// the backup's: the original is kept under NAZWA_210 whatever the answer, so
// without -y or -n it is answered Yes, with or without a terminal: a script
// that names the file's folder as the target has asked for the conversion in
// place. -n still skips the file.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

#include "app/dialogs.h"

namespace orvex::cli {

enum class Question { Overwrite, Size };

// How the questions are answered and what is shown of them.
struct QuestionRules {
  std::optional<app::Answer> overwrite;  // -y / -n; none: asked
  std::optional<app::Answer> size;       // --any-size, or No in a scripted run; none: asked
  bool showAnswered = true;              // a question answered by an option is shown (-v)
  bool quiet = false;                    // -q: a question that nobody could answer is not shown
};

// A box's "\r" line breaks as terminal lines, indented under the first; the
// control characters of the names in it escaped (ShownText).
std::string AsLines(const std::string& text);
// A box's text on one line: its "\r" line breaks as spaces (a report line, a summary's reason).
std::string OnOneLine(const std::string& text);

class TerminalDialogs final : public app::Dialogs {
 public:
  // Reads the reply to a question; none ends the question as a No.
  using ReplyReader = std::function<std::optional<std::string>()>;

  // Replies are read from `in` line by line, or by `readReply` where given (the
  // terminal itself, which a stop must be able to interrupt).
  TerminalDialogs(QuestionRules rules, bool interactive, std::istream& in, std::ostream& err,
                  ReplyReader readReply = {})
      : rules_(rules), interactive_(interactive), in_(in), err_(err), readReply_(std::move(readReply)) {}

  app::Answer Message(const std::string& text, const std::string& title, app::Icon icon, app::Buttons buttons) override;
  std::optional<std::string> InputOrCancel(const std::string& caption, const std::string& prompt,
                                           const std::string& defaultText) override;

  // Whether the file whose turn has come is converted in place; told before its questions.
  void FileInHandInPlace(bool inPlace) { inPlace_ = inPlace; }

  // The last question answered No, if the last question was answered No: why a file was skipped.
  std::optional<Question> LastRefused() const { return lastRefused_; }

 private:
  app::Answer Ask(Question question, const std::string& shown);
  QuestionRules rules_;
  bool interactive_;
  std::istream& in_;
  std::ostream& err_;
  ReplyReader readReply_;
  std::optional<Question> lastRefused_;
  bool inPlace_ = false;
};

}  // namespace orvex::cli
