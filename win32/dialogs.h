// The boxes of the window: message boxes and the input box, modal to the main
// window alone (a batch's progress box stays usable while its question is
// open), with Polish buttons ("Tak", "Nie", "OK", "Anuluj") whatever the
// system's language.
#pragma once

#include <span>
#include <string>

#include "app/dialogs.h"
#include "win32/win32_api.h"

namespace orvex::win32 {

class Win32Dialogs final : public app::Dialogs {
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

  // A stop was taken: the box of this thread that is open closes, answered No
  // (OK for a message); boxes open centred over the window and clear of the progress box.
  static void CloseOpenBox();

 private:
  app::ForAllAnswer AskWithCheckBox(const std::string& text, const std::string& title, app::Icon icon,
                                    const std::wstring& yes, const std::wstring& no);
  // A task dialog over the window with `buttons`, the first the default, and
  // the "for all" check box when `ticked` is given; fails where there is none.
  HRESULT ShowTaskDialog(const std::string& text, const std::string& title, app::Icon icon,
                         std::span<const TASKDIALOG_BUTTON> buttons, int* pressed, BOOL* ticked);

  HWND owner_ = nullptr;
};

}  // namespace orvex::win32
