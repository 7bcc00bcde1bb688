// The boxes of the window: message boxes and the input box, modal to the main
// window alone (a batch's progress box stays usable while its question is
// open), with Polish buttons ("Tak", "Nie", "OK", "Anuluj") whatever the
// system's language.
#pragma once

#include "app/dialogs.h"
#include "win32/win32_api.h"

namespace orvex::win32 {

class Win32Dialogs final : public app::Dialogs {
 public:
  // Boxes are owned by `owner`, which takes no input until they are answered.
  void SetOwner(HWND owner) { owner_ = owner; }

  app::Answer Message(const std::string& text, const std::string& title, app::Icon icon,
                      app::Buttons buttons) override;
  // A task dialog with the same icon, title, text and Tak/Nie, and the "for all" check box.
  app::ForAllAnswer AskForAll(const std::string& text, const std::string& title, app::Icon icon) override;
  std::optional<std::string> InputOrCancel(const std::string& caption, const std::string& prompt,
                                           const std::string& defaultText) override;

 private:
  HWND owner_ = nullptr;
};

}  // namespace orvex::win32
