// The batch's boxes on a terminal: refusals and reports on the error stream,
// questions asked on standard input, or answered by -y / -n, or No when nobody
// can answer.
#pragma once

#include <iosfwd>
#include <string>

#include "app/dialogs.h"

namespace orvex::cli {

enum class Answers { Ask, AllYes, AllNo };

// A box's "\r" line breaks as terminal lines, indented under the first.
std::string AsLines(const std::string& text);

class TerminalDialogs final : public app::Dialogs {
 public:
  TerminalDialogs(Answers answers, bool interactive, std::istream& in, std::ostream& err)
      : answers_(answers), interactive_(interactive), in_(in), err_(err) {}

  app::Answer Message(const std::string& text, const std::string& title, app::Icon icon,
                      app::Buttons buttons) override;
  std::string Input(const std::string& caption, const std::string& prompt,
                    const std::string& defaultText) override;

 private:
  app::Answer Ask();
  Answers answers_;
  bool interactive_;
  std::istream& in_;
  std::ostream& err_;
};

}  // namespace orvex::cli
