// The window's boxes as a batch on a thread of its own asks them: each box is
// shown on the window's thread while the batch waits for its answer. A question
// that would open after a stop was taken is not shown: its answer is a No, as
// the answer of a question that the stop closes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/dialogs.h"
#include "app/window_thread.h"

namespace orvex::app {

class QuestionsBeside final : public Dialogs {
 public:
  // `window` shows the boxes, on the window's thread; `stopTaken` is read there.
  QuestionsBeside(Dialogs& window, WindowCalls& calls, std::function<bool()> stopTaken)
      : window_(window), calls_(calls), stopTaken_(std::move(stopTaken)) {}

  Answer Message(const std::string& text, const std::string& title, Icon icon, Buttons buttons) override;
  ForAllAnswer AskForAll(const std::string& text, const std::string& title, Icon icon) override;
  ForAllAnswer AskGoOnOrStop(const std::string& text, const std::string& title) override;
  std::optional<std::string> InputOrCancel(const std::string& caption, const std::string& prompt,
                                           const std::string& defaultText) override;

 private:
  Dialogs& window_;
  WindowCalls& calls_;
  std::function<bool()> stopTaken_;
};

}  // namespace orvex::app
