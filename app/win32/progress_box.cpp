#include "app/win32/progress_box.h"

#include <utility>

#include "app/messages.h"
#include "app/win32/resource_ids.h"
#include "app/win32/text.h"

namespace orvex::win32 {
namespace {

constexpr int kBarSteps = 1000;
constexpr std::uint64_t kRedrawEveryMs = 100;

// The batch that runs on this thread, for the Alt+P hook.
thread_local ProgressBox* running = nullptr;

// Alt+P stops the batch wherever the keyboard is, also in a question of the
// batch, before any other control sees the key.
LRESULT CALLBACK StopKey(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == PM_REMOVE && running != nullptr) {
    MSG& message = *reinterpret_cast<MSG*>(lParam);
    if (message.message == WM_SYSKEYDOWN && message.wParam == 'P') {
      running->RequestStop();
      message.message = WM_NULL;
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

}  // namespace

void ProgressBox::Started() {
  running = this;
  stopKey_.Reset(::SetWindowsHookExW(WH_GETMESSAGE, StopKey, nullptr, ::GetCurrentThreadId()));
  running_ = true;
  stop_ = false;
  startedAt_ = ::GetTickCount64();
  index_ = count_ = 0;
  bytes_ = done_ = 0;
}

void ProgressBox::Ended() {
  if (box_ != nullptr) {
    // The window is enabled first, so it and not another program becomes active.
    ::EnableWindow(window_, TRUE);
    ::DestroyWindow(std::exchange(box_, nullptr));
  }
  stopKey_.Reset();
  if (running == this) running = nullptr;
  running_ = false;
}

void ProgressBox::RequestStop() {
  stop_ = true;
  if (box_ != nullptr) ::EnableWindow(::GetDlgItem(box_, IDCANCEL), FALSE);
}

void ProgressBox::FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) {
  index_ = index;
  count_ = count;
  bytes_ = bytes;
  done_ = 0;
  fileName_ = Narrow(::PathFindFileNameW(Wide(sourcePath).c_str()));
  ShowWhenLong();
  Pump();
}

void ProgressBox::FileBytesDone(std::int64_t done) {
  done_ = done;
  ShowWhenLong();
  Pump();
}

bool ProgressBox::StopRequested() {
  Pump();
  return stop_;
}

void ProgressBox::ShowWhenLong() {
  if (box_ == nullptr && running_ && ::GetTickCount64() - startedAt_ >= showAfterMs_) {
    box_ = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PROGRESS), window_, BoxProc,
                                reinterpret_cast<LPARAM>(this));
    if (box_ != nullptr) {
      ::SetWindowTextW(box_, Wide(app::messages::kProgressTitle).c_str());
      ::SetDlgItemTextW(box_, IDCANCEL, (L"&" + Wide(app::messages::kStopButton)).c_str());
      ::SendDlgItemMessageW(box_, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, kBarSteps);
      // Centred on the window, which takes no input while the box is up.
      RECT window{}, box{};
      ::GetWindowRect(window_, &window);
      ::GetWindowRect(box_, &box);
      ::SetWindowPos(box_, nullptr, (window.left + window.right - (box.right - box.left)) / 2,
                     (window.top + window.bottom - (box.bottom - box.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ::EnableWindow(window_, FALSE);
      // Shown without taking the keyboard from the batch's questions: Enter there
      // answers them and never stops the batch; Alt+P stops it from anywhere.
      ::ShowWindow(box_, SW_SHOWNOACTIVATE);
    }
  }
  if (box_ != nullptr) {
    // A question of the batch is modal to the window alone, so that Przerwij can
    // be pressed while it is open; its end enables the window, which is disabled
    // again as long as the box is up.
    if (::IsWindowEnabled(window_)) ::EnableWindow(window_, FALSE);
    // A batch of many small files would spend its time drawing the box: it is
    // drawn anew ten times a second.
    if (const std::uint64_t now = ::GetTickCount64(); now - shownAt_ >= kRedrawEveryMs) {
      shownAt_ = now;
      ShowBar();
    }
  }
}

void ProgressBox::ShowBar() {
  const std::wstring line = Wide(app::messages::ProgressFile(index_, count_, fileName_));
  if (WindowText(::GetDlgItem(box_, IDC_PROGRESS_FILE)) != line) ::SetDlgItemTextW(box_, IDC_PROGRESS_FILE, line.c_str());
  // The whole batch: the files done and the share of the file in hand.
  const double share = bytes_ > 0 ? static_cast<double>(done_) / static_cast<double>(bytes_) : 1.0;
  const double whole = count_ > 0 ? (index_ + (share > 1.0 ? 1.0 : share)) / count_ : 0.0;
  ::SendDlgItemMessageW(box_, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(whole * kBarSteps), 0);
}

void ProgressBox::Pump() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The program is asked to end: the batch stops after this file, and the
      // loop that follows it sees the request again.
      stop_ = true;
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    const bool forBox = box_ != nullptr && (message.hwnd == box_ || ::IsChild(box_, message.hwnd));
    if (IsInput(message.message) && !forBox) continue;  // a click on the window is dropped, not kept
    if (forBox && ::IsDialogMessageW(box_, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

INT_PTR CALLBACK ProgressBox::BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(box, DWLP_USER, lParam);
    return TRUE;
  }
  auto* self = reinterpret_cast<ProgressBox*>(::GetWindowLongPtrW(box, DWLP_USER));
  if (self != nullptr && message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    // Przerwij, or Escape in the active box: the batch ends after the file in hand.
    self->RequestStop();
    return TRUE;
  }
  return FALSE;
}

}  // namespace orvex::win32
