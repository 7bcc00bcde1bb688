// The pane benchmark in the Win32 window (see panes_bench.h), under Wine here:
// panes_bench_win32.exe [FILES] [BATCH_FILES] [FOLDER]
#include <cstdlib>

#include "win32/main_window.h"
#include "win32/text.h"
#include "bench/panes_bench.h"

namespace orvex::bench {
namespace {

// Drives the Win32 window through its controls and its message queue. This program has no message
// loop of its own, so posted messages, among them whatever a reading or a batch posts, are handled
// only while Pump or PumpWaiting runs. The window must outlive the driver.
class Win32Window final : public BenchWindow {
 public:
  explicit Win32Window(win32::Tfrm_Main& window) : window_(window) {}
  void SetRoots(const std::string& source, const std::string& target) override {
    window_.SetPaneRoot(app::Pane::Source, source);
    window_.SetPaneRoot(app::Pane::Target, target);
    AwaitReadings();
  }
  void FillSource(const std::string& folder) override {
    window_.SetPaneRoot(app::Pane::Source, folder);
    AwaitReadings();
    ::UpdateWindow(window_.PaneOf(app::Pane::Source).Handle());
  }
  // A folder is read beside the window: its rows are there once its answer has come.
  void AwaitReadings() {
    while (window_.PaneOf(app::Pane::Source).Folder().Reading() || window_.PaneOf(app::Pane::Target).Folder().Reading())
      PumpWaiting();
  }
  void SelectAllSource() override {
    // Index -1 applies the state to every row with one message.
    ListView_SetItemState(window_.PaneOf(app::Pane::Source).Handle(), -1, LVIS_SELECTED, LVIS_SELECTED);
  }
  // A WM_KEYDOWN message does not say whether Ctrl is held; that is read from the thread's
  // keyboard state. So Ctrl is marked as down there while the key is handled, and the pane is
  // painted before the call returns.
  void PressSelectAll() override {
    const HWND list = window_.PaneOf(app::Pane::Source).Handle();
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    const BYTE control = keys[VK_CONTROL];
    // The high bit of a key's byte means that the key is down.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    MSG message{list, WM_KEYDOWN, 'A', 1, 0, {}};
    // The same order as in Pump: a message that PreTranslate has handled is not dispatched again.
    if (!window_.PreTranslate(message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    // Without this the thread would go on seeing Ctrl as held in the messages that follow.
    keys[VK_CONTROL] = control;
    ::SetKeyboardState(keys);
    ::UpdateWindow(list);
  }
  void ClickCopy() override { ::SendMessageW(window_.Control(win32::btn_Copy), BM_CLICK, 0, 0); }
  bool BatchRunning() const override { return window_.Progress().Running(); }
  // Waits at most 50 ms, so a caller's loop tests its condition again even when no message comes.
  void PumpWaiting() override {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    Pump();
  }
  void Pump() override {
    MSG message{};
    // The null window handle takes the messages of all the thread's windows, and the loop ends
    // once the queue is empty.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (window_.PreTranslate(message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  int TargetRows() const override { return window_.PaneOf(app::Pane::Target).Listing().RowCount(); }
  std::string TargetName(int row) const override { return window_.PaneOf(app::Pane::Target).Listing().Entry(row).name; }
  std::int64_t TargetSize(int row) const override {
    return window_.PaneOf(app::Pane::Target).Listing().Entry(row).size;
  }

 private:
  win32::Tfrm_Main& window_;
};

}  // namespace
}  // namespace orvex::bench

int wmain(int argc, wchar_t** argv) {
  const int count = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 20000;
  // With one argument both counts are the same: "5000" fills the pane with 5000 files and copies
  // 5000.
  const int batchCount = argc > 2 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : count;
  const std::string base = argc > 3 ? orvex::win32::Narrow(argv[3]) : std::string("C:\\orvex-panes-bench");
  orvex::bench::BenchWindow* window = nullptr;
  orvex::bench::TimedYes dialogs(window);
  orvex::win32::Tfrm_Main main(dialogs);
  main.Show(SW_SHOW);
  orvex::bench::Win32Window driver(main);
  // From here on a question pumps the window before it is answered; TimedYes skips that while the
  // pointer is null.
  window = &driver;
  return orvex::bench::Run("Win32 window", driver, dialogs, count, batchCount, base);
}
