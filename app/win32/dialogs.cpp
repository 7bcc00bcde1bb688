/*
 * Shows message boxes and asks for a text with system dialogs, whose buttons get their captions
 * from app::messages. MessageBoxW has no parameter for button texts, so Message hooks the current
 * thread while its box is open; InputOrCancel runs a dialog template whose procedure trades texts
 * through an InputBox. Both block until the user answers but run a message loop meanwhile, so
 * other code of the thread can open a further box before the first returns.
 */
#include "app/win32/dialogs.h"

#include "app/messages.h"
#include "app/win32/handles.h"
#include "app/win32/resource_ids.h"
#include "app/win32/text.h"

namespace orvex::win32 {
namespace {

UINT BoxStyle(app::Icon icon, app::Buttons buttons) {
  UINT style = buttons == app::Buttons::YesNo ? MB_YESNO : MB_OK;
  switch (icon) {
    case app::Icon::Information: style |= MB_ICONINFORMATION; break;
    case app::Icon::Warning: style |= MB_ICONWARNING; break;
    case app::Icon::Question: style |= MB_ICONQUESTION; break;
    case app::Icon::Error: style |= MB_ICONERROR; break;
  }
  return style;
}

// The system draws a message box's buttons in its own language; the hook gives
// them their Polish captions the moment the box becomes active, before it shows.
thread_local HHOOK boxHook = nullptr;

LRESULT CALLBACK PolishButtons(int code, WPARAM wParam, LPARAM lParam) {
  // wParam is the window about to become active; the box's buttons exist by then and can be
  // renamed.
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    ::GetClassNameW(box, className, 16);
    // The window class of system dialogs; other windows activated meanwhile keep their texts. A
    // box has just some of these buttons, and setting the text of an absent one merely fails.
    if (::lstrcmpW(className, L"#32770") == 0) {
      ::SetDlgItemTextW(box, IDYES, Wide(app::messages::kYes).c_str());
      ::SetDlgItemTextW(box, IDNO, Wide(app::messages::kNo).c_str());
      ::SetDlgItemTextW(box, IDOK, Wide(app::messages::kOk).c_str());
    }
  }
  return ::CallNextHookEx(boxHook, code, wParam, lParam);
}

// Carries the texts in and the answer out: `text` starts as the default and is overwritten on OK
// alone.
struct InputBox {
  std::wstring caption;
  std::wstring prompt;
  std::wstring text;
};

INT_PTR CALLBACK InputBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  // DWLP_USER is still 0 for messages that come before WM_INITDIALOG, so `input` is null until
  // that message has stored it.
  auto* input = reinterpret_cast<InputBox*>(::GetWindowLongPtrW(box, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      input = reinterpret_cast<InputBox*>(lParam);
      ::SetWindowLongPtrW(box, DWLP_USER, lParam);
      ::SetWindowTextW(box, input->caption.c_str());
      ::SetDlgItemTextW(box, IDC_INPUT_PROMPT, input->prompt.c_str());
      ::SetDlgItemTextW(box, IDC_INPUT_TEXT, input->text.c_str());
      ::SetDlgItemTextW(box, IDOK, Wide(app::messages::kOk).c_str());
      ::SetDlgItemTextW(box, IDCANCEL, Wide(app::messages::kCancel).c_str());
      const HWND edit = ::GetDlgItem(box, IDC_INPUT_TEXT);
      ::SendMessageW(edit, EM_SETSEL, 0, -1);
      ::SetFocus(edit);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        input->text = WindowText(::GetDlgItem(box, IDC_INPUT_TEXT));
        ::EndDialog(box, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(box, IDCANCEL);
        return TRUE;
      }
      break;
    default: break;
  }
  return FALSE;
}

}  // namespace

app::Answer Win32Dialogs::Message(const std::string& text, const std::string& title, app::Icon icon,
                                  app::Buttons buttons) {
  const std::wstring boxText = BoxText(text), boxTitle = Wide(title);
  UniqueHook hook(::SetWindowsHookExW(WH_CBT, PolishButtons, nullptr, ::GetCurrentThreadId()));
  // A box opened while another is up replaces boxHook for its own time; the outer handle is put
  // back afterwards for the first box's callback.
  const HHOOK outer = std::exchange(boxHook, hook.get());
  const int answer =
      ::MessageBoxW(owner_, boxText.c_str(), boxTitle.c_str(), BoxStyle(icon, buttons) | MB_APPLMODAL);
  boxHook = outer;
  // With a lone OK button the result is not looked at: closing the box gives Ok too.
  if (buttons == app::Buttons::Ok) return app::Answer::Ok;
  // Closing the box counts as No, as every answer but Yes does.
  return answer == IDYES ? app::Answer::Yes : app::Answer::No;
}

std::string Win32Dialogs::Input(const std::string& caption, const std::string& prompt,
                                const std::string& defaultText) {
  // Cancel gives back the default text, and the caller goes on with it.
  return InputOrCancel(caption, prompt, defaultText).value_or(defaultText);
}

std::optional<std::string> Win32Dialogs::InputOrCancel(const std::string& caption, const std::string& prompt,
                                                       const std::string& defaultText) {
  // Lives on this stack frame, which the modal call keeps in place while the procedure holds its
  // address.
  InputBox input{Wide(caption), Wide(prompt), Wide(defaultText)};
  // A dialog that cannot be opened gives 0 or -1, which the test below takes for a cancel.
  const INT_PTR answer = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_INPUT), owner_,
                                           InputBoxProc, reinterpret_cast<LPARAM>(&input));
  // Cancel, Esc and closing the box end it alike.
  if (answer != IDOK) return std::nullopt;
  return Narrow(input.text);
}

}  // namespace orvex::win32
