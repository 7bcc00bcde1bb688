#include "cli/terminal_dialogs.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>
#include <string>

#include "cli/cli_messages.h"

namespace orvex::cli {

std::string AsLines(const std::string& text) {
  std::string lines;
  for (char c : text) lines += c == '\r' ? std::string("\n  ") : std::string(1, c);
  return lines;
}

namespace {

bool MeansYes(std::string reply) {
  std::transform(reply.begin(), reply.end(), reply.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return reply == "t" || reply == "tak" || reply == "y" || reply == "yes";
}

}  // namespace

app::Answer TerminalDialogs::Message(const std::string& text, const std::string& title, app::Icon,
                                     app::Buttons buttons) {
  err_ << title << ": " << AsLines(text) << '\n';
  if (buttons == app::Buttons::Ok) return app::Answer::Ok;
  return Ask();
}

app::Answer TerminalDialogs::Ask() {
  switch (answers_) {
    case Answers::AllYes: err_ << messages::kAnsweredYes << '\n'; return app::Answer::Yes;
    case Answers::AllNo: err_ << messages::kAnsweredNo << '\n'; return app::Answer::No;
    case Answers::Ask: break;
  }
  if (!interactive_) {
    err_ << messages::kNobodyToAsk << '\n';
    return app::Answer::No;
  }
  err_ << "  [t/N] " << std::flush;
  std::string reply;
  if (!std::getline(in_, reply)) return app::Answer::No;
  return MeansYes(reply) ? app::Answer::Yes : app::Answer::No;
}

std::string TerminalDialogs::Input(const std::string&, const std::string&, const std::string& defaultText) {
  return defaultText;  // the batch never asks for text
}

}  // namespace orvex::cli
