// What the batch and the window need of the user: modal message boxes and an
// input box. The window shows real dialogs, the command line asks on the
// terminal, and the tests answer from a script.
#pragma once

#include <optional>
#include <string>

namespace orvex::app {

class AskingWindow;

enum class Icon { Information, Warning, Question, Error };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

// The answer to a question that may be answered for the rest of a batch.
struct ForAllAnswer {
  Answer answer;
  bool forAll;  // "Zastosuj do wszystkich pozostałych plików" was ticked
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The same boxes opened without waiting (app/asking_window.h), where the
  // window has them; a batch beside the window asks through them. Where there
  // are none, the batch's questions are asked through the boxes below.
  virtual AskingWindow* Asking() { return nullptr; }
  // A modal box; "\r" in the text is a line break. Gives the button pressed.
  virtual Answer Message(const std::string& text, const std::string& title, Icon icon, Buttons buttons) = 0;
  // A modal Yes/No box with the check box "Zastosuj do wszystkich pozostałych
  // plików", which the batch takes as the same answer to the same question for
  // the rest of the batch. Where there is no such check box, a plain question.
  virtual ForAllAnswer AskForAll(const std::string& text, const std::string& title, Icon icon) {
    return {Message(text, title, icon, Buttons::YesNo), false};
  }
  // The box after a failed copy of a batch: "Dalej" (Yes: go on with the other
  // files) or "Przerwij" (No: end the batch), with the check box "Zastosuj do
  // wszystkich pozostałych plików", which goes on past every further failed
  // copy of the batch without asking. Where there is no such box, the text is
  // shown with OK and the batch goes on, as the command line does.
  virtual ForAllAnswer AskGoOnOrStop(const std::string& text, const std::string& title) {
    Message(text, title, Icon::Warning, Buttons::Ok);
    return {Answer::Yes, false};
  }
  // The box at the end of a batch that cut texts: "Zapisz listę..." (Yes: the
  // user wants the list saved) and OK (Ok; Escape and closing the box too).
  // Where there is no such box, the text is shown with OK.
  virtual Answer OfferToSave(const std::string& text, const std::string& title) {
    Message(text, title, Icon::Information, Buttons::Ok);
    return Answer::Ok;
  }
  // The system's file dialog for saving, starting in the user's Documents
  // folder with `suggestedName` filled in and files of `extension` ("csv",
  // described as `filterName`) shown; the system asks before an existing file
  // is replaced. The path chosen, none after Cancel. Where there is none, none.
  virtual std::optional<std::string> SavePath(const std::string& title, const std::string& suggestedName,
                                              const std::string& filterName, const std::string& extension) {
    (void)title, (void)suggestedName, (void)filterName, (void)extension;
    return std::nullopt;
  }
  // A modal input box with OK and Cancel: the edited text after OK, none after
  // Cancel, Esc or closing the box. Where there is nobody to cancel (the command
  // line), the default text.
  virtual std::optional<std::string> InputOrCancel(const std::string& caption, const std::string& prompt,
                                                   const std::string& defaultText) = 0;
  // The same box where Cancel is no answer of its own: Cancel gives back the
  // default text, and the caller goes on with it.
  std::string Input(const std::string& caption, const std::string& prompt, const std::string& defaultText) {
    return InputOrCancel(caption, prompt, defaultText).value_or(defaultText);
  }
};

}  // namespace orvex::app
