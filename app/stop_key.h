// The key that stops a running batch, and the caption of the button it presses.
// A key meant to stop must never start work: the stop key is Escape (in the
// progress box or the main window) or Alt with a letter that no button of the
// main window and no answer of a question uses, so the same key pressed once
// more as the batch ends, or pressed twice, presses nothing. The layout's
// check (app/window_layout.h) fails the build when a button takes this letter.
#pragma once

#include <string>
#include <string_view>

#include "app/messages.h"

namespace orvex::app {

// Alt+E: the letter of "Przerwij" that no button of the window has.
inline constexpr char kStopLetter = 'E';

// The upper-case form of an ASCII letter.
constexpr char UpperLetter(char letter) {
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// Where the stop letter stands in "Przerwij": its first letter of either case.
constexpr std::size_t StopLetterAt() {
  const std::string_view caption = messages::kStopButton;
  for (std::size_t at = 0; at < caption.size(); ++at)
    if (UpperLetter(caption[at]) == kStopLetter) return at;
  return std::string_view::npos;
}
static_assert(StopLetterAt() != std::string_view::npos, "the stop key's letter is in the stop button's caption");

// The answers' own letters (Tak, Nie, Dalej) stay apart from the stop key's.
constexpr char MarkedLetter(std::string_view caption) {
  const std::size_t at = caption.find('&');
  return at == std::string_view::npos || at + 1 >= caption.size() ? 0 : UpperLetter(caption[at + 1]);
}
static_assert(MarkedLetter(messages::kYes) != kStopLetter && MarkedLetter(messages::kNo) != kStopLetter,
              "an answer of a question pressed by the stop key");

// "Prz&erwij": the stop button's caption with its letter marked, the way both toolkits mark it.
inline std::string StopCaption() {
  const std::string caption = messages::kStopButton;
  return caption.substr(0, StopLetterAt()) + '&' + caption.substr(StopLetterAt());
}

}  // namespace orvex::app
