/*
 * Turns the batch's boxes into text on the error stream and gets their answers. Message prints an
 * Ok box and returns, but passes a Yes/No box to Ask, which tries the in-place rule, the options,
 * the missing terminal and the typed reply in that order. The question refused last is remembered
 * so that a skipped file can be explained.
 */
#include "cli/terminal_dialogs.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "app/messages.h"
#include "cli/cli_messages.h"
#include "cli/tsv_field.h"

namespace orvex::cli {

std::string AsLines(const std::string& text) {
  std::string lines;
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find('\r', from);
    // The text is split before ShownText sees it, since that would turn each "\r" into a visible
    // escape. "a\rb" becomes "a", a line break, two spaces and "b".
    lines += ShownText(std::string_view(text).substr(from, end == std::string::npos ? end : end - from));
    if (end == std::string::npos) return lines;
    lines += "\n  ";
    from = end + 1;
  }
}

std::string OnOneLine(const std::string& text) {
  std::string line = text;
  std::replace(line.begin(), line.end(), '\r', ' ');
  return line;
}

namespace {

bool MeansYes(std::string reply) {
  std::transform(reply.begin(), reply.end(), reply.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The whole reply must match: "TAK" is a Yes, but "tak " with a trailing space is not.
  return reply == "t" || reply == "tak" || reply == "y" || reply == "yes";
}

// The batch's overwrite question has the title "Pytanie zasadnicze"; its other
// Yes/No question, about the size, is titled as an error.
Question QuestionOf(const std::string& title) {
  // Any title but the overwrite one falls to the size rule, so a new Yes/No box would be answered
  // by it.
  return title == app::messages::kTitleQuestion ? Question::Overwrite : Question::Size;
}

}  // namespace

app::Answer TerminalDialogs::Message(const std::string& text, const std::string& title, app::Icon,
                                     app::Buttons buttons) {
  const std::string shown = title + ": " + AsLines(text) + "\n";
  if (buttons == app::Buttons::Ok) {
    err_ << shown;
    return app::Answer::Ok;
  }
  const Question question = QuestionOf(title);
  const app::Answer answer = Ask(question, shown);
  // A Yes clears the earlier refusal; an Ok box returns above and leaves it standing.
  lastRefused_ = answer == app::Answer::No ? std::optional(question) : std::nullopt;
  return answer;
}

app::Answer TerminalDialogs::Ask(Question question, const std::string& shown) {
  const std::optional<app::Answer>& given = question == Question::Overwrite ? rules_.overwrite : rules_.size;
  // An explicit option skips this branch, so -n still refuses in place.
  if (question == Question::Overwrite && inPlace_ && !given) {
    if (rules_.showAnswered) err_ << shown << messages::kAnsweredInPlace << '\n';
    return app::Answer::Yes;
  }
  if (given) {
    if (rules_.showAnswered) {
      const bool yes = *given == app::Answer::Yes;
      err_ << shown
           << (question == Question::Overwrite ? (yes ? messages::kAnsweredYes : messages::kAnsweredNo)
                                               : (yes ? messages::kAnsweredAnySize : messages::kSizeNotAsked))
           << '\n';
    }
    return *given;
  }
  if (!interactive_) {
    if (!rules_.quiet) err_ << shown << messages::kNobodyToAsk << '\n';
    return app::Answer::No;
  }
  err_ << shown << "  [t/N] " << std::flush;
  std::optional<std::string> reply;
  if (readReply_) {
    reply = readReply_();
  } else if (std::string line; std::getline(in_, line)) {
    reply = std::move(line);
  }
  // No reply, an empty line and an unknown word all count as No.
  return reply && MeansYes(*reply) ? app::Answer::Yes : app::Answer::No;
}

std::optional<std::string> TerminalDialogs::InputOrCancel(const std::string&, const std::string&,
                                                          const std::string& defaultText) {
  return defaultText;  // the batch never asks for text
}

}  // namespace orvex::cli
