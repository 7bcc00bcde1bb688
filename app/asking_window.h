// The boxes a batch beside the window asks, opened without waiting: the window
// opens the box and returns to its own event loop, which goes on drawing the
// progress, the panes and taking a stop while the box is open; the answer
// comes through `answered`, on the window's thread, once the box closes (the
// user answered it, or a stop closed it: then as its Nie, Przerwij or OK). No
// box of these runs an event loop of its own.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/dialogs.h"

namespace orvex::app {

class AskingWindow {
 public:
  virtual ~AskingWindow() = default;
  // The boxes of Dialogs of the same names, with the same texts, buttons and keys.
  virtual void OpenMessage(const std::string& text, const std::string& title, Icon icon, Buttons buttons,
                           std::function<void(Answer)> answered) = 0;
  virtual void OpenForAll(const std::string& text, const std::string& title, Icon icon,
                          std::function<void(ForAllAnswer)> answered) = 0;
  virtual void OpenGoOnOrStop(const std::string& text, const std::string& title,
                              std::function<void(ForAllAnswer)> answered) = 0;
  virtual void OpenInput(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                         std::function<void(std::optional<std::string>)> answered) = 0;
};

}  // namespace orvex::app
