#include "app/questions_beside.h"

namespace orvex::app {

Answer QuestionsBeside::Message(const std::string& text, const std::string& title, Icon icon, Buttons buttons) {
  // A message with OK alone is shown also after a stop (the stopped batch's report).
  Answer answer = buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  calls_.Call([&] {
    if (buttons == Buttons::YesNo && stopTaken_()) return;
    answer = window_.Message(text, title, icon, buttons);
  });
  return answer;
}

ForAllAnswer QuestionsBeside::AskForAll(const std::string& text, const std::string& title, Icon icon) {
  ForAllAnswer answer{Answer::No, false};
  calls_.Call([&] {
    if (!stopTaken_()) answer = window_.AskForAll(text, title, icon);
  });
  return answer;
}

ForAllAnswer QuestionsBeside::AskGoOnOrStop(const std::string& text, const std::string& title) {
  ForAllAnswer answer{Answer::No, false};
  calls_.Call([&] {
    if (!stopTaken_()) answer = window_.AskGoOnOrStop(text, title);
  });
  return answer;
}

std::optional<std::string> QuestionsBeside::InputOrCancel(const std::string& caption, const std::string& prompt,
                                                          const std::string& defaultText) {
  std::optional<std::string> typed;
  calls_.Call([&] { typed = window_.InputOrCancel(caption, prompt, defaultText); });
  return typed;
}

}  // namespace orvex::app
