// How a batch looks while it runs: once it has run for about a second, a modal
// progress box "Konwersja..." shows the file in hand and a bar, and its button
// "Przerwij" (a click, or Alt+P from anywhere, also from a question of the
// batch; Escape once the box is active) ends the batch after that file. While files are
// converted the window keeps painting (the box pumps the thread's messages) but
// takes no clicks or keys, and none are kept for later.
#pragma once

#include <cstdint>
#include <string>

#include "app/progress.h"
#include "app/win32/handles.h"

namespace orvex::win32 {

class ProgressBox final : public app::BatchProgress {
 public:
  ProgressBox() = default;
  // After how long a batch shows the box: about a second, so that short batches run without it.
  void SetShowAfter(std::uint64_t milliseconds) { showAfterMs_ = milliseconds; }
  // The window that the box stands for while it is shown.
  void SetWindow(HWND window) { window_ = window; }
  ProgressBox(const ProgressBox&) = delete;
  ProgressBox& operator=(const ProgressBox&) = delete;
  ~ProgressBox() override { Ended(); }

  // A batch starts: the clock runs from here.
  void Started();
  // The batch has ended: the box closes and the window takes input again.
  void Ended();
  bool Running() const { return running_; }
  // Ends the batch after the file in hand, as Przerwij and Alt+P do.
  void RequestStop();
  // The box while it is shown.
  HWND Box() const { return box_; }

  void FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) override;
  void FileBytesDone(std::int64_t done) override;
  bool StopRequested() override;
  // Before an error that ended the batch is shown, the box is gone.
  void BatchEnded() override { Ended(); }

 private:
  static INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
  void ShowWhenLong();
  void ShowBar();
  void Pump();

  HWND window_ = nullptr;
  UniqueHook stopKey_;  // Alt+P, while a batch runs
  HWND box_ = nullptr;
  bool running_ = false;
  bool stop_ = false;
  std::uint64_t showAfterMs_ = 1000;
  std::uint64_t startedAt_ = 0;
  std::uint64_t shownAt_ = 0;  // when the box last showed the file in hand
  int index_ = 0;
  int count_ = 0;
  std::int64_t bytes_ = 0;
  std::int64_t done_ = 0;
  std::string fileName_;
};

}  // namespace orvex::win32
