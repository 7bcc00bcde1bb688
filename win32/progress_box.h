// How a batch looks while it runs: a progress box "Konwersja..." with
// the file in hand, a bar of its bytes, a line that says what comes once a stop
// is taken, and "Przerwij" (a click, or the stop key of app/stop_key.h from
// anywhere, also from a question of the batch, which a stop closes; Escape in
// the box or the main window; the box's close button). The box draws what
// the batch session decides (when it comes, what the bar shows, what a running
// batch drops) and forwards the user's clicks and keys to it. While files are
// converted the window keeps painting (the box pumps the thread's messages)
// but takes no clicks or keys, and none are kept for later.
#pragma once

#include <cstdint>
#include <string>

#include "app/batch_session.h"
#include "win32/handles.h"

namespace orvex::win32 {

class ProgressBox final : public app::SessionView, private app::WindowThread {
 public:
  // The private message that carries a call of the batch to the main window:
  // its LPARAM is a std::function<void()> made with new, for RunPosted.
  static constexpr UINT kBatchCall = WM_APP + 7;

  ProgressBox() { session_.RunBeside(*this); }
  ProgressBox(const ProgressBox&) = delete;
  ProgressBox& operator=(const ProgressBox&) = delete;
  ~ProgressBox() override;

  // The session that the window's batches run in.
  app::BatchSession& Session() { return session_; }
  bool Running() const { return session_.Running(); }
  // After how long a batch shows the box: about a second, so that short batches run without it.
  void SetShowAfter(std::int64_t milliseconds) { session_.SetShowAfter(milliseconds); }
  // The window that the box stands for while it is shown.
  void SetWindow(HWND window) { window_ = window; }
  // The box while it is shown.
  HWND Box() const { return box_; }
  // The box of the batch that runs on this thread, while it is shown.
  static HWND ShownBox();

  // The main window's kBatchCall: runs the call and frees it.
  static void RunPosted(LPARAM call);
  // A message of the window's loop while a batch runs or just after it: true
  // when it was taken here (the box's keys, the stop key, the window's close)
  // or dropped; false when it goes on its way.
  bool PreTranslate(MSG& message);
  // A control of a box other than the main window and the progress box: a question of the batch.
  bool IsQuestion(HWND control) const;
  // Called once the box has come for a batch, while the batch waits for it to show.
  void SetOnShown(std::function<void()> shown) { onShown_ = std::move(shown); }

  void BatchStarted() override;
  void ShowProgress(const app::ProgressShown& shown) override;
  void CloseQuestion() override;
  // Before an error that ended the batch is shown, the box is gone.
  void BatchEnded() override;
  void CloseWindow() override;

 private:
  static INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
  void Open();
  // app::WindowThread: a kBatchCall posted to the main window.
  void Post(std::function<void()> work) override;

  std::function<void()> onShown_;
  HWND window_ = nullptr;
  UniqueHook stopKey_;  // the stop key, while a batch runs
  HWND box_ = nullptr;
  app::BatchSession session_{*this};
};

}  // namespace orvex::win32
