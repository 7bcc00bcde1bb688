// The window's boxes as a batch on a thread of its own asks them: each box is
// opened on the window's thread without a loop of its own (app/asking_window.h)
// while the batch waits for its answer, and the window's event loop goes on
// meanwhile. A question that would open after a stop was taken is not shown:
// its answer is a No, as the answer of a question that the stop closes; a
// window that goes while a box is open answers the batch the same.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/asking_window.h"
#include "app/dialogs.h"
#include "app/window_thread.h"

namespace orvex::app {

class QuestionsBeside final : public Dialogs {
 public:
  // `window` opens the boxes, on the window's thread (through its Asking(), or
  // its own boxes where it has none); `stopTaken` is read there.
  QuestionsBeside(Dialogs& window, WindowCalls& calls, std::function<bool()> stopTaken);
  ~QuestionsBeside() override;

  Answer Message(const std::string& text, const std::string& title, Icon icon, Buttons buttons) override;
  ForAllAnswer AskForAll(const std::string& text, const std::string& title, Icon icon) override;
  ForAllAnswer AskGoOnOrStop(const std::string& text, const std::string& title) override;
  std::optional<std::string> InputOrCancel(const std::string& caption, const std::string& prompt,
                                           const std::string& defaultText) override;

 private:
  // Opens a box through `open` and waits for its answer; `unanswered` when
  // the window went first.
  template <typename Reply>
  Reply Ask(Reply unanswered, std::function<void(std::function<void(Reply)>)> open);

  std::unique_ptr<AskingWindow> answeredAtOnce_;  // the window's own boxes where it opens none without waiting
  AskingWindow& window_;
  WindowCalls& calls_;
  std::function<bool()> stopTaken_;
};

}  // namespace orvex::app
