// One batch in the Win32 window, driven by keys (see window_batch.h), under Wine:
// window_batch_win32.exe KIND SOURCE FILES TARGET TARGET_FILES
#include <string>
#include <vector>

#include "bench/window_batch.h"
#include "win32/main_window.h"
#include "win32/text.h"

namespace orvex::bench {
namespace {

class Win32Window final : public BatchWindow {
 public:
  // A timer of the thread's own: the wait for a message ends at least every 50 ms,
  // so that PumpUntil's limit is kept where no message comes.
  explicit Win32Window(win32::Tfrm_Main& window) : window_(window), timer_(::SetTimer(nullptr, 0, 50, nullptr)) {}
  ~Win32Window() override { ::KillTimer(nullptr, timer_); }
  void SetRoots(const std::string& source, const std::string& target) override {
    window_.SetPaneRoot(app::Pane::Source, source);
    window_.SetPaneRoot(app::Pane::Target, target);
  }
  // The rows that the list view shows (it learns the listing's count a message later).
  int Rows(app::Pane pane) const override { return ListView_GetItemCount(window_.PaneOf(pane).Handle()); }
  int SelectedSourceRows() const override { return static_cast<int>(ListView_GetSelectedCount(Source())); }
  void FocusSource() override {
    ::SetForegroundWindow(window_.Handle());
    ::SetFocus(Source());
  }
  void PressSelectAll() override {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    const BYTE control = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    ::SendMessageW(Source(), WM_KEYDOWN, 'A', 1);
    keys[VK_CONTROL] = control;
    ::SetKeyboardState(keys);
  }
  void PressAlt(char letter) override {
    Deliver({Source(), WM_SYSKEYDOWN, static_cast<WPARAM>(letter), LPARAM{1} << 29 | 1, 0, {}});
  }
  bool BatchRunning() const override { return window_.Progress().Running(); }
  // As the program's own loop (win32/main.cpp) waits: for the next message.
  void PumpWaiting() override {
    MSG message{};
    if (::GetMessageW(&message, nullptr, 0, 0) > 0) Deliver(message);
  }

 private:
  // The keys go to the source pane, which has the focus (a window without a
  // window manager is not always given it).
  HWND Source() const { return window_.PaneOf(app::Pane::Source).Handle(); }
  // A message as the window's own loop hands it on.
  void Deliver(MSG message) {
    if (window_.PreTranslate(message)) return;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  win32::Tfrm_Main& window_;
  UINT_PTR timer_;
};

}  // namespace
}  // namespace orvex::bench

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) words.push_back(orvex::win32::Narrow(argv[i]));
  std::vector<char*> narrow;
  for (std::string& word : words) narrow.push_back(word.data());
  orvex::bench::CountedAnswers answers;
  orvex::win32::Tfrm_Main main(answers);
  main.Show(SW_SHOW);
  orvex::bench::Win32Window window(main);
  return orvex::bench::RunBatch(window, answers, argc, narrow.data());
}
