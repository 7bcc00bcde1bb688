// The file panes on big folders, driven in one window: how long a pane takes to
// fill with 20,000 files, how fast a copy batch of 20,000 small files runs into an
// empty folder next to the same batch without a window (as the command line runs
// it), how long each next overwrite question takes to come in a 20,000-file
// batch, and whether the sizes shown equal the files' sizes once the batch ended.
// A window supplies the few things below; the rest is shared by both windows'
// drivers (panes_bench_qt.cpp, panes_bench_win32.cpp). Run by hand, never a test.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/dialogs.h"
#include "app/panes.h"
#include "fs/file_layer.h"

namespace orvex::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// What the benchmark needs of a window.
class BenchWindow {
 public:
  virtual ~BenchWindow() = default;
  virtual void SetRoots(const std::string& source, const std::string& target) = 0;
  // The source pane's root given again: a new folder, so its listing is read.
  virtual void FillSource(const std::string& folder) = 0;
  virtual void SelectAllSource() = 0;
  // Ctrl+A pressed in the source pane, as the keyboard sends it, and the pane painted.
  virtual void PressSelectAll() { SelectAllSource(); }
  virtual void ClickCopy() = 0;
  // A batch runs (beside the window, on a thread of its own).
  virtual bool BatchRunning() const = 0;
  // Waits for the window's next message (a posted one of the batch, say) and handles what waits.
  virtual void PumpWaiting() = 0;
  // Lets the window handle what waits for it (folder changes, painting).
  virtual void Pump() = 0;
  virtual int TargetRows() const = 0;
  virtual std::string TargetName(int row) const = 0;
  virtual std::int64_t TargetSize(int row) const = 0;
};

// Answers every question Yes at once, as a user who knows the answer would, and
// notes when each question came and when it was answered. While a question is
// open the window goes on handling its messages, as under a real modal box.
class TimedYes final : public app::Dialogs {
 public:
  explicit TimedYes(BenchWindow*& window) : window_(window) {}
  app::Answer Message(const std::string&, const std::string&, app::Icon, app::Buttons buttons) override {
    const Clock::time_point shown = Clock::now();
    if (answered_ != Clock::time_point{}) gaps.push_back(Seconds(shown - answered_));
    ++questions;
    if (window_ != nullptr) window_->Pump();
    answered_ = Clock::now();
    return buttons == app::Buttons::YesNo ? app::Answer::Yes : app::Answer::Ok;
  }
  std::optional<std::string> InputOrCancel(const std::string&, const std::string&,
                                           const std::string& defaultText) override {
    return defaultText;
  }
  void Forget() {
    gaps.clear();
    questions = 0;
    answered_ = {};
  }
  std::vector<double> gaps;  // seconds from one answer to the next question
  int questions = 0;

 private:
  BenchWindow*& window_;
  Clock::time_point answered_{};
};

inline std::string Child(const std::string& folder, const std::string& name) { return folder + fs::kSeparator + name; }

inline void MakeFiles(const std::string& folder, int count) {
  std::filesystem::create_directories(folder);
  const std::string content(100, 'x');
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "PLIK%05d.DAT", i);
    std::FILE* file = std::fopen(Child(folder, name).c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
  }
}

inline void EmptyFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
}

// Pumps the window until `done` holds or `limit` seconds passed; gives the seconds taken.
template <typename Done>
double PumpUntil(BenchWindow& window, Done done, double limit) {
  const Clock::time_point start = Clock::now();
  while (!done() && Seconds(Clock::now() - start) < limit) window.Pump();
  return Seconds(Clock::now() - start);
}

inline int SizeMismatches(const BenchWindow& window, const std::string& folder) {
  int wrong = 0;
  for (int row = 0; row < window.TargetRows(); ++row)
    if (window.TargetSize(row) != fs::EntrySize(Child(folder, window.TargetName(row)))) ++wrong;
  return wrong;
}

// Runs every measurement; `name` names the window in the output.
// The pane fills with `count` files; the batches copy `batchCount` files.
inline int Run(const char* name, BenchWindow& window, TimedYes& dialogs, int count, int batchCount,
               const std::string& base) {
  const std::string full = Child(base, "PELNY"), source = Child(base, "ZRODLO"), target = Child(base, "CEL"),
                    plain = Child(base, "BEZ_OKNA");
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // each figure as soon as it is measured
  std::printf("%s: a pane of %d files, batches of %d files of 100 bytes, in %s\n", name, count, batchCount,
              base.c_str());
  MakeFiles(full, count);
  MakeFiles(source, batchCount);
  EmptyFolder(target);
  EmptyFolder(plain);

  // 1. A pane fills with the whole folder (best of three).
  double fill = 1e9;
  for (int run = 0; run < 3; ++run) {
    window.SetRoots(target, target);
    window.Pump();
    const Clock::time_point start = Clock::now();
    window.FillSource(full);
    window.Pump();
    fill = std::min(fill, Seconds(Clock::now() - start));
  }
  std::printf("| fill a pane with %d files | %.3f s |\n", count, fill);
  // Ctrl+A in that pane (best of three), and the pane read again with every row selected.
  double selectAll = 1e9, readAgain = 1e9;
  for (int run = 0; run < 3; ++run) {
    window.FillSource(full);
    window.Pump();
    Clock::time_point start = Clock::now();
    window.PressSelectAll();
    window.Pump();
    selectAll = std::min(selectAll, Seconds(Clock::now() - start));
    start = Clock::now();
    window.FillSource(target);
    window.FillSource(full);
    window.Pump();
    readAgain = std::min(readAgain, Seconds(Clock::now() - start));
  }
  std::printf("| Ctrl+A in a pane of %d files | %.3f s |\n", count, selectAll);
  std::printf("| another folder and back, after Ctrl+A | %.3f s |\n", readAgain);

  // 2. The copy batch without a window, then in the window into an empty folder.
  std::vector<std::string> paths;
  for (int i = 0; i < batchCount; ++i) {
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "PLIK%05d.DAT", i);
    paths.push_back(Child(source, fileName));
  }
  const app::SelectedPaths all(paths);
  BenchWindow* noWindow = nullptr;
  TimedYes plainDialogs(noWindow);
  // The batch without a window runs before and after the window's, each into an
  // empty folder; the faster of the two is the baseline, so that writing back
  // earlier files to disk does not favour the window.
  const auto plainBatch = [&] {
    EmptyFolder(plain);
    const Clock::time_point start = Clock::now();
    app::ConvertSelected(app::ckCopy, all, app::FixedTargetRoot(plain), plainDialogs);
    return Seconds(Clock::now() - start);
  };
  double plainSeconds = plainBatch();

  window.SetRoots(source, target);
  window.SelectAllSource();
  Clock::time_point start = Clock::now();
  window.ClickCopy();
  // The batch runs beside the window: the window's loop runs until it has ended.
  while (window.BatchRunning()) window.PumpWaiting();
  const double batch = Seconds(Clock::now() - start);
  plainSeconds = std::min(plainSeconds, plainBatch());
  const double shown = batch + PumpUntil(
                                   window, [&] { return window.TargetRows() == batchCount; }, 120);
  std::printf("| copy batch without a window | %.2f s | %.0f files/s |\n", plainSeconds, batchCount / plainSeconds);
  std::printf(
      "| copy batch in the window (batch ended) | %.2f s | %.0f files/s | %.2f of the batch without a window |\n",
      batch, batchCount / batch, plainSeconds / batch);
  std::printf("| ... until the target pane shows every file | %.2f s | rows %d |\n", shown, window.TargetRows());
  PumpUntil(
      window, [] { return false; }, 1.0);
  std::printf("| sizes shown that differ from the files' after the batch | %d of %d |\n",
              SizeMismatches(window, target), window.TargetRows());

  // 3. The same batch again: every file is asked about (overwrite), answered Yes.
  dialogs.Forget();
  start = Clock::now();
  window.ClickCopy();
  while (window.BatchRunning()) window.PumpWaiting();
  const double overwrite = Seconds(Clock::now() - start);
  std::vector<double> gaps = dialogs.gaps;
  std::sort(gaps.begin(), gaps.end());
  const auto at = [&](double share) {
    return gaps.empty() ? 0.0 : gaps[static_cast<std::size_t>(share * static_cast<double>(gaps.size() - 1))];
  };
  std::printf("| overwrite batch: %d questions | %.2f s | next question median %.4f s, 99%% %.4f s, max %.4f s |\n",
              dialogs.questions, overwrite, at(0.5), at(0.99), at(1.0));
  PumpUntil(
      window, [] { return false; }, 1.0);
  std::printf("| sizes shown that differ from the files' after the overwrite batch | %d of %d |\n",
              SizeMismatches(window, target), window.TargetRows());
  std::error_code ignored;  // a folder that a pane still watches stays on Windows
  std::filesystem::remove_all(base, ignored);
  return 0;
}

}  // namespace orvex::bench
