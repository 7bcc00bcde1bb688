#include "win32/progress_box.h"

#include <memory>
#include <utility>

#include "app/box_placement.h"
#include "app/messages.h"
#include "app/stop_key.h"
#include "win32/dialogs.h"
#include "win32/resource_ids.h"
#include "win32/text.h"

namespace orvex::win32 {
namespace {

// The batch that runs on this thread, for the stop key's hook.
thread_local ProgressBox* running = nullptr;

// The progress boxes' keys (BatchSession::AdmitKey) where the window's own loop
// does not see them: Alt with the stop key's letter stops the batch wherever the
// keyboard is, also in a question of the batch, before any other control sees
// the key; in a question, Escape just after a stop and a held Enter are dropped.
// From the first batch on, for the life of the box: the report of a stop comes
// as the batch ends.
LRESULT CALLBACK StopKey(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == PM_REMOVE && running != nullptr) {
    MSG& message = *reinterpret_cast<MSG*>(lParam);
    if ((message.message == WM_SYSKEYDOWN || message.message == WM_SYSKEYUP || message.message == WM_SYSCHAR) &&
        (message.wParam == static_cast<WPARAM>(app::kStopLetter) ||
         message.wParam == static_cast<WPARAM>(app::kStopLetter - 'A' + 'a'))) {
      if (message.message == WM_SYSKEYDOWN) running->Session().AdmitKey({.stopLetter = true}, app::InputTo::Question);
      message.message = WM_NULL;
    } else if (message.message == WM_KEYDOWN && (message.wParam == VK_ESCAPE || message.wParam == VK_RETURN) &&
               running->IsQuestion(message.hwnd)) {
      const app::KeyPress key{.escape = message.wParam == VK_ESCAPE,
                              .enter = message.wParam == VK_RETURN,
                              .repeat = (message.lParam & (LPARAM{1} << 30)) != 0};
      if (!running->Session().AdmitKey(key, app::InputTo::Question)) message.message = WM_NULL;
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Alt is down: by the messages this thread took, or by the keyboard now.
bool AltHeld() { return (::GetKeyState(VK_MENU) & 0x8000) != 0 || (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0; }

bool IsKey(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

bool IsClick(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// The user closes the window: its title bar's close button pressed, or Alt+F4 in it.
// The button's release and the key's other messages fall to the rules for clicks and keys.
bool ClosesWindow(const MSG& message, HWND window) {
  if (message.message == WM_NCLBUTTONDOWN) return message.hwnd == window && message.wParam == HTCLOSE;
  return message.message == WM_SYSKEYDOWN && message.wParam == VK_F4 &&
         (message.hwnd == window || ::IsChild(window, message.hwnd));
}

}  // namespace

void ProgressBox::Post(std::function<void()> work) {
  auto* call = new std::function<void()>(std::move(work));
  // A window that has gone takes no more calls.
  if (window_ == nullptr || ::PostMessageW(window_, kBatchCall, 0, reinterpret_cast<LPARAM>(call)) == FALSE)
    delete call;
}

void ProgressBox::RunPosted(LPARAM call) {
  const std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(call));
  (*work)();
}

HWND ProgressBox::ShownBox() { return running != nullptr ? running->box_ : nullptr; }

ProgressBox::~ProgressBox() {
  BatchEnded();
  stopKey_.Reset();
  if (running == this) running = nullptr;
}

bool ProgressBox::IsQuestion(HWND control) const {
  const HWND top = ::GetAncestor(control, GA_ROOT);
  return top != nullptr && top != box_ && top != window_;
}

void ProgressBox::BatchStarted() {
  running = this;
  if (!stopKey_) stopKey_.Reset(::SetWindowsHookExW(WH_GETMESSAGE, StopKey, nullptr, ::GetCurrentThreadId()));
}

void ProgressBox::BatchEnded() {
  if (box_ != nullptr) ::DestroyWindow(std::exchange(box_, nullptr));
}

void ProgressBox::CloseQuestion() { Win32Dialogs::CloseOpenBox(); }

void ProgressBox::CloseWindow() {
  if (window_ != nullptr) ::DestroyWindow(window_);
}

void ProgressBox::Open() {
  box_ = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PROGRESS), window_, BoxProc,
                              reinterpret_cast<LPARAM>(this));
  if (box_ == nullptr) return;
  ::SetWindowTextW(box_, Wide(app::messages::kProgressTitle).c_str());
  ::SetDlgItemTextW(box_, IDCANCEL, Wide(app::StopCaption()).c_str());
  ::SendDlgItemMessageW(box_, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, app::ProgressShown::kBarSteps);
  // Centred on the window inside the work area. The window stays enabled, so that its title bar's close
  // button still reaches it; the batch session holds back its other clicks and keys.
  RECT window{}, box{};
  ::GetWindowRect(window_, &window);
  ::GetWindowRect(box_, &box);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
  const auto rect = [](const RECT& r) { return app::ScreenRect{r.left, r.top, r.right - r.left, r.bottom - r.top}; };
  const app::ScreenRect at = app::CentredOver(rect(box), rect(window), rect(monitor.rcWork));
  ::SetWindowPos(box_, HWND_TOP, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  // Shown without taking the keyboard from the batch's questions: Enter there
  // answers them and never stops the batch; the stop key stops it from anywhere.
  ::ShowWindow(box_, SW_SHOWNOACTIVATE);
}

void ProgressBox::ShowProgress(const app::ProgressShown& shown) {
  const bool coming = box_ == nullptr;
  if (coming) Open();
  if (box_ == nullptr) return;
  const std::wstring line = Wide(shown.file);
  if (WindowText(::GetDlgItem(box_, IDC_PROGRESS_FILE)) != line)
    ::SetDlgItemTextW(box_, IDC_PROGRESS_FILE, line.c_str());
  const std::wstring state = Wide(shown.state);
  if (WindowText(::GetDlgItem(box_, IDC_PROGRESS_STATE)) != state)
    ::SetDlgItemTextW(box_, IDC_PROGRESS_STATE, state.c_str());
  ::SendDlgItemMessageW(box_, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(shown.permille), 0);
  const HWND stop = ::GetDlgItem(box_, IDCANCEL);
  if ((::IsWindowEnabled(stop) != FALSE) != shown.stopEnabled) ::EnableWindow(stop, shown.stopEnabled ? TRUE : FALSE);
  if (coming && onShown_) onShown_();
}

bool ProgressBox::PreTranslate(MSG& message) {
  // A question of the batch, open without a loop of its own, takes its keys first.
  if (Win32Dialogs::PreTranslate(message)) return true;
  if (!session_.Running()) return false;
  const bool forBox = box_ != nullptr && (message.hwnd == box_ || ::IsChild(box_, message.hwnd));
  const app::InputTo to = forBox ? app::InputTo::ProgressBox : app::InputTo::MainWindow;
  // Alt+F4 in the box closes the window as in the window itself (the box's close button only stops).
  const bool altF4InBox = forBox && message.message == WM_SYSKEYDOWN && message.wParam == VK_F4;
  if (altF4InBox || (!forBox && ClosesWindow(message, window_))) {
    session_.Admit(app::UserInput::CloseWindow, to);
    return true;
  }
  // Escape in the main window stops as in the box.
  if (!forBox && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE &&
      (message.hwnd == window_ || ::IsChild(window_, message.hwnd))) {
    session_.Admit(app::UserInput::StopKey, to);
    return true;
  }
  if (IsKey(message.message) && !session_.Admit(app::UserInput::Key, to)) return true;
  if (IsClick(message.message) && !session_.Admit(app::UserInput::Click, to)) return true;
  return forBox && ::IsDialogMessageW(box_, &message) != FALSE;
}

INT_PTR CALLBACK ProgressBox::BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(box, DWLP_USER, lParam);
    return TRUE;
  }
  auto* self = reinterpret_cast<ProgressBox*>(::GetWindowLongPtrW(box, DWLP_USER));
  // A window manager that takes Alt+F4 itself (openbox under Wine) closes the
  // box as its close button does, with Alt still held: the window's close, as
  // Alt+F4 that reaches the box (PreTranslate); the close button alone stops.
  if (self != nullptr && message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE && self->session_.Running()) {
    self->session_.BoxClosed(AltHeld());
    return TRUE;
  }
  if (self != nullptr && message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    // Przerwij, or Escape in the active box: the batch ends after the file in hand.
    self->session_.RequestStop();
    return TRUE;
  }
  return FALSE;
}

}  // namespace orvex::win32
