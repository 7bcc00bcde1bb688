// The boxes of the window: message boxes and the input box, modal to the main
// window alone (a batch's progress box stays usable while its question is
// open), with Polish buttons ("Tak", "Nie", "OK", "Anuluj") whatever the
// system's language. A batch's boxes open without a loop of their own
// (AskingWindow: a box of the window's own, win32/question_box.h, with the main
// window disabled while it is open); the window's boxes outside a batch wait
// for their answer in the system's boxes.
#pragma once

#include <span>
#include <string>

#include "app/asking_window.h"
#include "app/dialogs.h"
#include "win32/question_box.h"
#include "win32/win32_api.h"

namespace orvex::win32 {

class Win32Dialogs final : public app::Dialogs, public app::AskingWindow {
 public:
  // Boxes are owned by `owner`, which takes no input until they are answered.
  void SetOwner(HWND owner) { owner_ = owner; }

  app::Answer Message(const std::string& text, const std::string& title, app::Icon icon, app::Buttons buttons) override;
  // A task dialog with the same icon, title, text and Tak/Nie, and the "for all" check box.
  app::ForAllAnswer AskForAll(const std::string& text, const std::string& title, app::Icon icon) override;
  // The same task dialog with "Dalej" and "Przerwij".
  app::ForAllAnswer AskGoOnOrStop(const std::string& text, const std::string& title) override;
  // A task dialog with "Zapisz listę..." (Enter, Alt+Z) and OK (Escape).
  app::Answer OfferToSave(const std::string& text, const std::string& title) override;
  // The system's save dialog (GetSaveFileNameW), starting in the user's Documents folder.
  std::optional<std::string> SavePath(const std::string& title, const std::string& suggestedName,
                                      const std::string& filterName, const std::string& extension) override;
  std::optional<std::string> InputOrCancel(const std::string& caption, const std::string& prompt,
                                           const std::string& defaultText) override;

  // The same boxes, opened without waiting.
  app::AskingWindow* Asking() override { return this; }
  void OpenMessage(const std::string& text, const std::string& title, app::Icon icon, app::Buttons buttons,
                   std::function<void(app::Answer)> answered) override;
  void OpenForAll(const std::string& text, const std::string& title, app::Icon icon,
                  std::function<void(app::ForAllAnswer)> answered) override;
  void OpenGoOnOrStop(const std::string& text, const std::string& title,
                      std::function<void(app::ForAllAnswer)> answered) override;
  void OpenInput(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                 std::function<void(std::optional<std::string>)> answered) override;
  // The program's loop gives a box opened without waiting its keys: true when
  // `message` was the box's and it took it (IsDialogMessage).
  static bool PreTranslate(MSG& message);

  // A stop was taken: the box of this thread that is open closes, answered No
  // (OK for a message); boxes open centred over the window and clear of the progress box.
  static void CloseOpenBox();

 private:
  // Opens a box of the window's own over the owner, without waiting.
  void OpenOwnBox(QuestionBoxText text, std::function<void(int pressed, bool ticked)> closed);
  app::ForAllAnswer AskWithCheckBox(const std::string& text, const std::string& title, app::Icon icon,
                                    const std::wstring& yes, const std::wstring& no);
  // A task dialog over the window with `buttons`, the first the default, and
  // the "for all" check box when `ticked` is given; fails where there is none.
  HRESULT ShowTaskDialog(const std::string& text, const std::string& title, app::Icon icon,
                         std::span<const TASKDIALOG_BUTTON> buttons, int* pressed, BOOL* ticked);

  HWND owner_ = nullptr;
};

}  // namespace orvex::win32
