// A box of the window's own for the questions of a batch, opened without a
// loop of its own: the main window is disabled while it is open (enabled again
// before the box goes, so that the keyboard returns to it), the program's loop
// hands the box its keys (IsDialogMessage: Tab, Enter for the default button,
// Escape, Alt with a button's letter), and the answer comes through `closed`
// when the box closes. It looks as a task dialog of the same icon, title, text,
// buttons and "for all" check box, and takes the task dialog's TDM_CLICK_BUTTON
// and TDM_CLICK_VERIFICATION, so that a stop closes it as it closes one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "win32/win32_api.h"

namespace orvex::win32 {

struct QuestionBoxButton {
  int id;                // IDYES, IDNO, IDOK
  std::wstring caption;  // with "&" before its Alt letter
};

struct QuestionBoxText {
  std::wstring title;
  std::wstring text;  // lines broken by "\r\n"
  app::Icon icon = app::Icon::Information;
  std::vector<QuestionBoxButton> buttons;  // left to right; the first is the default
  std::wstring checkBox;                   // the "for all" check box, where there is one
  int cancel = 0;  // the answer that Escape and the close button give; 0: neither closes the box
};

// The box, made over `owner` and sized for its text, hidden; `owner` is
// disabled from now on. The caller places and shows it. `closed` gets the
// button pressed and whether the check box was ticked, once, after the box
// has gone (also when it goes with its owner: then as `cancel`, or the
// default button where there is none). Null when the box cannot be made.
HWND MakeQuestionBox(HWND owner, QuestionBoxText text, std::function<void(int pressed, bool ticked)> closed);

}  // namespace orvex::win32
