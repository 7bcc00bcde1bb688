// One batch in a window, driven as a keyboard user drives it: the source pane
// given a folder and the target pane another, Ctrl+A in the source pane, then
// Alt with the kind's letter (the button's access key). The program then waits
// in the window's own loop until the batch has ended and prints how long the
// batch took, from the button's click to its end, and until the target pane showed every
// file. bench/window_vs_cli runs it beside orvex-convert doing the same batch.
// A window supplies the few things below (window_batch_qt.cpp,
// window_batch_win32.cpp). Run by hand, never a test.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/dialogs.h"
#include "app/kinds.h"
#include "app/workbench.h"
#include "app/window_layout.h"

namespace orvex::bench {

// What the driver needs of a window.
class BatchWindow {
 public:
  virtual ~BatchWindow() = default;
  virtual void SetRoots(const std::string& source, const std::string& target) = 0;
  virtual int Rows(app::Pane pane) const = 0;
  virtual int SelectedSourceRows() const = 0;
  // The keyboard's focus in the source pane.
  virtual void FocusSource() = 0;
  // Ctrl+A, as the keyboard sends it to the pane that has the focus.
  virtual void PressSelectAll() = 0;
  // Alt with `letter`, as the keyboard sends it to the control that has the focus.
  virtual void PressAlt(char letter) = 0;
  virtual bool BatchRunning() const = 0;
  // Waits for the window's next message (a posted one of the batch, say) and handles what waits.
  virtual void PumpWaiting() = 0;
};

// Counts the questions and answers each with its default, as a user who knows
// the answer would; the batches measured ask none.
class CountedAnswers final : public app::Dialogs {
 public:
  app::Answer Message(const std::string&, const std::string& text, app::Icon, app::Buttons buttons) override {
    if (++questions == 1) std::fprintf(stderr, "window_batch: a box: %s\n", text.c_str());
    return buttons == app::Buttons::YesNo ? app::Answer::Yes : app::Answer::Ok;
  }
  std::optional<std::string> InputOrCancel(const std::string&, const std::string&,
                                           const std::string& defaultText) override {
    ++questions;
    return defaultText;
  }
  int questions = 0;
};

using Clock = std::chrono::steady_clock;
inline double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The access key of the button of the kind called `word` ("copy", "adresy"); 0 for none.
inline char KindLetter(const std::string& word) {
  const app::KindInfo* kind = app::ParseKind(word);
  if (kind == nullptr) return 0;
  for (const app::layout::Control& control : app::layout::kControls)
    if (std::string(control.name) == kind->button) return app::layout::AccessLetter(control);
  return 0;
}

// Pumps the window until `done` holds; false after `limit` seconds.
template <typename Done>
bool PumpUntil(BatchWindow& window, Done done, double limit) {
  const Clock::time_point start = Clock::now();
  while (!done())
    if (window.PumpWaiting(), Seconds(Clock::now() - start) > limit) return false;
  return true;
}

// usage: KIND SOURCE_FOLDER SOURCE_FILES TARGET_FOLDER TARGET_FILES_BEFORE.
// Prints one line: "batch SECONDS shown SECONDS questions N"; exit status 0 when
// every file was selected and the target pane ended with all of them.
inline int RunBatch(BatchWindow& window, const CountedAnswers& answers, int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s KIND SOURCE FILES TARGET TARGET_FILES\n", argv[0]);
    return 2;
  }
  const std::string kind = argv[1], source = argv[2], target = argv[4];
  const int files = std::atoi(argv[3]), before = std::atoi(argv[5]);
  const char letter = KindLetter(kind);
  if (letter == 0) {
    std::fprintf(stderr, "window_batch: no button with a key for the kind %s\n", kind.c_str());
    return 2;
  }
  window.SetRoots(source, target);
  if (!PumpUntil(
          window, [&] { return window.Rows(app::Pane::Source) == files && window.Rows(app::Pane::Target) == before; },
          300)) {
    std::fprintf(stderr, "window_batch: the panes show %d and %d files, not %d and %d\n",
                 window.Rows(app::Pane::Source), window.Rows(app::Pane::Target), files, before);
    return 1;
  }
  window.FocusSource();
  window.PressSelectAll();
  if (window.SelectedSourceRows() != files) {
    std::fprintf(stderr, "window_batch: Ctrl+A selected %d of %d files\n", window.SelectedSourceRows(), files);
    return 1;
  }
  window.PressAlt(letter);
  // Qt shows an access key's press for 100 ms before the button is clicked: the
  // batch is timed from the click on.
  if (!PumpUntil(
          window, [&] { return window.BatchRunning(); }, 5)) {
    std::fprintf(stderr, "window_batch: Alt+%c started no batch\n", letter);
    return 1;
  }
  const Clock::time_point start = Clock::now();
  while (window.BatchRunning()) window.PumpWaiting();
  const double batch = Seconds(Clock::now() - start);
  const bool shown = PumpUntil(
      window, [&] { return window.Rows(app::Pane::Target) == before + files; }, 300);
  std::printf("batch %.3f shown %.3f questions %d\n", batch, Seconds(Clock::now() - start), answers.questions);
  if (!shown)
    std::fprintf(stderr, "window_batch: the target pane shows %d files, not %d\n", window.Rows(app::Pane::Target),
                 before + files);
  return shown ? 0 : 1;
}

}  // namespace orvex::bench
