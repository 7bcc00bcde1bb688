// The batch session over a clock that the tests move by hand: when the box
// comes and how often it is drawn, what the bar shows, the stop, the close
// during a batch, a batch inside a batch, and which input a batch drops.
#include "app/batch_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/messages.h"
#include "fs/file_layer.h"
#include "tests/support/panes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

namespace orvex::app {
namespace {

using testing::AllSelected;
using testing::Exists;
using testing::Pattern;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::WriteBytes;

// A file's path in a data folder, in the platform's form.
std::string Path(const std::string& name) { return std::string("dane") + fs::kSeparator + name; }

class HandClock final : public Clock {
 public:
  std::int64_t now = 50'000;
  std::int64_t NowMs() override { return now; }
};

// Records what the session asks of a window; `whenEventsPass` stands for the
// clicks and keys that the window system delivers while events pass.
class RecordingView final : public SessionView {
 public:
  std::vector<std::string> calls;
  std::vector<ProgressShown> drawn;
  std::vector<std::int64_t> drawnAt, eventsAt;
  int closed = 0;
  int questionsClosed = 0;
  std::function<void()> whenEventsPass;
  HandClock* clock = nullptr;

  void BatchStarted() override { calls.push_back("started"); }
  void ShowProgress(const ProgressShown& shown) override {
    drawn.push_back(shown);
    drawnAt.push_back(clock->now);
  }
  void LetEventsThrough() override {
    eventsAt.push_back(clock->now);
    if (whenEventsPass) std::exchange(whenEventsPass, {})();
  }
  void CloseQuestion() override { ++questionsClosed; }
  void BatchEnded() override { calls.push_back("ended"); }
  void CloseWindow() override { ++closed; }
};

struct SessionBench {
  SessionBench() { view.clock = &clock; }
  HandClock clock;
  RecordingView view;
  BatchSession session{view, clock};
};

// Three address files copied by the batch, through the session.
struct FolderBench : SessionBench {
  FolderBench() {
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) WriteBytes(source / name, Pattern(685, 1));
  }
  void RunCopy() {
    const auto rows = AllSelected({source / "A.DAT", source / "B.DAT", source / "C.DAT"});
    const testing::Target root(target.path());
    EXPECT_TRUE(session.Run([&] { ConvertSelected(ckCopy, rows, root, dialogs, {}, &session); }));
  }
  TempFolder source, target;
  ScriptedDialogs dialogs;
};

TEST(BatchSession, ABatchAfterAStoppedBatchRunsWhole) {
  FolderBench bench;
  // Przerwij while the first file is in hand: events pass first as it starts.
  bench.view.whenEventsPass = [&] { bench.session.RequestStop(); };
  bench.RunCopy();
  // The copy in hand was given up: its target is not there, or (where the copy
  // is not yet written aside) it was whole before the stop was asked for.
  EXPECT_TRUE(!Exists(bench.target / "A.DAT") || testing::ReadBytes(bench.target / "A.DAT") == Pattern(685, 1));
  EXPECT_FALSE(Exists(bench.target / "B.DAT"));
  EXPECT_FALSE(bench.session.Running());
  EXPECT_FALSE(bench.session.StopTaken());

  bench.RunCopy();
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) EXPECT_TRUE(Exists(bench.target / name)) << name;
  EXPECT_EQ(bench.view.calls, (std::vector<std::string>{"started", "ended", "started", "ended"}));
  EXPECT_EQ(bench.view.closed, 0);
}

// A clock on which every look finds the events' time come: the window's
// events pass at every block, so the stop comes at a known block.
class EveryLookLater final : public Clock {
 public:
  std::int64_t NowMs() override { return now += BatchSession::kEventsEveryMs; }
  std::int64_t now = 0;
};

// Przerwij pressed inside a file of 1 GB (sparse, so that it costs no disk):
// the batch ends at once, at the block in hand, for a conversion and a copy;
// the file is reported as stopped and nothing after it is touched.
TEST(BatchSession, AStopInsideALargeFileEndsTheBatchAtOnce) {
  constexpr std::int64_t kRecords = 1'500'000;  // 1 GB of 685-byte address records
  TempFolder source, target;
  WriteBytes(source / "A.DAT", {});
  std::filesystem::resize_file(source / "A.DAT", kRecords * 685);
  WriteBytes(source / "B.DAT", Pattern(685, 2));
  WriteBytes(source / "C.DAT", Pattern(685, 3));
  for (const TConversionKind kind : {ckAdresy, ckCopy}) {
    SCOPED_TRACE(kind == ckCopy ? "copy" : "conversion");
    EveryLookLater clock;
    std::chrono::steady_clock::time_point stoppedAt;
    int stopAtPermille = -1;
    // The window's events pass at every block: Przerwij is pressed once the bar has moved.
    struct Pressing final : SessionView {
      BatchSession* session = nullptr;
      std::chrono::steady_clock::time_point* at = nullptr;
      int* permille = nullptr;
      int shownPermille = 0;
      void ShowProgress(const ProgressShown& shown) override { shownPermille = shown.permille; }
      void LetEventsThrough() override {
        if (shownPermille == 0 || session->StopTaken()) return;
        *permille = shownPermille;
        *at = std::chrono::steady_clock::now();
        session->RequestStop();
      }
    } pressing;
    BatchSession pressed(pressing, clock);
    pressing.session = &pressed;
    pressing.at = &stoppedAt;
    pressing.permille = &stopAtPermille;
    pressed.SetShowAfter(0);
    std::vector<std::pair<FileOutcome, std::string>> reported;
    const auto rows = AllSelected({source / "A.DAT", source / "B.DAT", source / "C.DAT"});
    const testing::Target root(target.path());
    ScriptedDialogs dialogs;
    BatchSummary summary;
    ASSERT_TRUE(pressed.Run([&] {
      summary = ConvertSelected(
          kind, rows, root, dialogs,
          [&](FileOutcome outcome, const std::string& path, const std::string&, const std::string&) {
            reported.emplace_back(outcome, path);
          },
          &pressed);
    }));
    const auto ended = std::chrono::steady_clock::now();
    ASSERT_GT(stopAtPermille, 0) << "no stop inside the file";
    EXPECT_LT(stopAtPermille, 1000);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(ended - stoppedAt).count();
    EXPECT_LT(took, 1000) << "the batch went on for " << took << " ms after the stop";
    std::cout << "stop to end: " << took << " ms, at " << stopAtPermille << "/1000 of the file\n";

    EXPECT_EQ(reported, (std::vector<std::pair<FileOutcome, std::string>>{{FileOutcome::Stopped, source / "A.DAT"}}));
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.stoppedIn, source / "A.DAT");
    EXPECT_EQ(summary.done, 0);
    EXPECT_EQ(summary.untouched, 2);
    // The file in hand was not finished, and nothing after it was touched.
    const std::int64_t whole = kind == ckCopy ? kRecords * 685 : kRecords * 557;
    EXPECT_FALSE(Exists(target / "A.DAT") &&
                 static_cast<std::int64_t>(std::filesystem::file_size(target / "A.DAT")) == whole);
    EXPECT_FALSE(Exists(target / "B.DAT"));
    EXPECT_FALSE(Exists(target / "C.DAT"));
    EXPECT_FALSE(pressed.Running());
    std::filesystem::remove(target / "A.DAT");
  }
}

TEST(BatchSession, ABatchInsideABatchIsRefusedAndAStopOutsideOneReachesNoBatch) {
  SessionBench bench;
  bench.session.RequestStop();  // no batch runs: nothing to stop, and nothing kept
  int outer = 0, inner = 0;
  bool innerRan = true;
  EXPECT_TRUE(bench.session.Run([&] {
    ++outer;
    EXPECT_FALSE(bench.session.StopRequested());
    innerRan = bench.session.Run([&] { ++inner; });
  }));
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 0);
  EXPECT_FALSE(innerRan);
  EXPECT_EQ(bench.view.calls, (std::vector<std::string>{"started", "ended"}));
}

TEST(BatchSession, AnErrorThatEndsTheBatchLeavesTheSessionClean) {
  SessionBench bench;
  EXPECT_THROW(bench.session.Run([&] {
    bench.session.FileStarted(0, 2, Path("A.DAT"), 10);
    bench.session.RequestStop();
    throw std::runtime_error("Disk full");
  }),
               std::runtime_error);
  EXPECT_FALSE(bench.session.Running());
  EXPECT_EQ(bench.view.calls, (std::vector<std::string>{"started", "ended"}));
  bool stopped = true;
  EXPECT_TRUE(bench.session.Run([&] { stopped = bench.session.StopRequested(); }));
  EXPECT_FALSE(stopped);
}

TEST(BatchSession, TheBoxComesAfterASecondThenIsDrawnAtMostTenTimesASecond) {
  SessionBench bench;
  bench.session.Run([&] {
    bench.session.FileStarted(0, 20'000, Path("F0.DAT"), 100);
    // Many small files within the first second: no box.
    for (int ms = 10; ms < 1000; ms += 10) {
      bench.clock.now += 10;
      bench.session.FileStarted(ms / 10, 20'000, Path("F.DAT"), 100);
      bench.session.StopRequested();
    }
    EXPECT_TRUE(bench.view.drawn.empty());
    EXPECT_FALSE(bench.session.ProgressShownNow());
    bench.clock.now += 10;  // a second has passed
    bench.session.FileStarted(100, 20'000, Path("ADRESY.DAT"), 100);
    ASSERT_EQ(bench.view.drawn.size(), 1u);
    EXPECT_EQ(bench.view.drawn[0].file, "Plik 101 z 20\u00a0000: ADRESY.DAT");
    EXPECT_TRUE(bench.session.ProgressShownNow());
    // Then one file a millisecond for half a second: five drawings more.
    for (int ms = 1; ms <= 500; ++ms) {
      bench.clock.now += 1;
      bench.session.FileStarted(100 + ms, 20'000, Path("F.DAT"), 100);
    }
  });
  EXPECT_EQ(bench.view.drawn.size(), 6u);
  for (std::size_t i = 1; i < bench.view.drawnAt.size(); ++i)
    EXPECT_GE(bench.view.drawnAt[i] - bench.view.drawnAt[i - 1], BatchSession::kRedrawEveryMs);
  // Events pass at the first file, and then at most every 25 ms.
  ASSERT_FALSE(bench.view.eventsAt.empty());
  EXPECT_EQ(bench.view.eventsAt.front(), 50'000);
  // (and at once when the box first shows, so that it paints)
  for (std::size_t i = 1; i < bench.view.eventsAt.size(); ++i) {
    if (bench.view.eventsAt[i] == bench.view.drawnAt[0]) continue;
    EXPECT_GE(bench.view.eventsAt[i] - bench.view.eventsAt[i - 1], BatchSession::kEventsEveryMs);
  }
  EXPECT_GT(bench.view.eventsAt.size(), 40u);  // 1.5 s of batch
  EXPECT_EQ(bench.view.calls, (std::vector<std::string>{"started", "ended"}));
}

// Answers every question of the batch with Nie and notes which file the
// progress box named when each box opened.
class NotingDialogs final : public Dialogs {
 public:
  explicit NotingDialogs(const RecordingView& view) : view_(view) {}
  std::vector<std::string> namedWhenAsked;
  Answer Message(const std::string&, const std::string&, Icon, Buttons buttons) override {
    namedWhenAsked.push_back(view_.drawn.empty() ? "" : view_.drawn.back().file);
    return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  }
  std::optional<std::string> InputOrCancel(const std::string&, const std::string&,
                                           const std::string& defaultText) override {
    return defaultText;
  }

 private:
  const RecordingView& view_;
};

TEST(BatchSession, AQuestionStandsBesideTheNameOfTheFileItIsAbout) {
  // The box is up from the first file; the clock stands still, so the throttle
  // draws no later file by itself. B.DAT and C.DAT are in the target already.
  FolderBench bench;
  bench.session.SetShowAfter(0);
  for (const char* name : {"B.DAT", "C.DAT"}) WriteBytes(bench.target / name, Pattern(557, 2));
  NotingDialogs dialogs(bench.view);
  const auto rows = AllSelected({bench.source / "A.DAT", bench.source / "B.DAT", bench.source / "C.DAT"});
  const testing::Target root(bench.target.path());
  bench.session.Run([&] { ConvertSelected(ckCopy, rows, root, dialogs, {}, &bench.session); });
  EXPECT_EQ(dialogs.namedWhenAsked, (std::vector<std::string>{"Plik 2 z 3: B.DAT", "Plik 3 z 3: C.DAT"}));
  // Drawn as the box came and once before each question, no more.
  EXPECT_EQ(bench.view.drawn.size(), 3u);
}

TEST(BatchSession, TheBarShowsTheBytesOfTheFileInHand) {
  struct Case {
    std::int64_t bytes;
    std::int64_t done;
    int permille;
  };
  const Case cases[] = {
      {1000, 0, 0},
      {1000, 500, 500},
      {1000, 1000, 1000},
      {1000, 4000, 1000},                                   // a source that grew while it was read
      {0, 0, 1000},                                         // an empty file is done at once
      {std::int64_t{6} << 30, std::int64_t{3} << 30, 500},  // past 4 GiB
  };
  for (const Case& c : cases) {
    SessionBench bench;
    bench.session.SetShowAfter(0);
    bench.session.Run([&] {
      bench.session.FileStarted(2, 5, Path("B.DAT"), c.bytes);
      bench.clock.now += BatchSession::kRedrawEveryMs;
      bench.session.FileBytesDone(c.done);
    });
    ASSERT_EQ(bench.view.drawn.size(), 2u);
    EXPECT_EQ(bench.view.drawn[0].permille, 0);
    EXPECT_EQ(bench.view.drawn[1].file, "Plik 3 z 5: B.DAT");
    EXPECT_EQ(bench.view.drawn[1].permille, c.permille) << c.bytes << " " << c.done;
  }
}

TEST(BatchSession, AStopIsShownAtOnceAndTakenFromThen) {
  SessionBench bench;
  bench.session.SetShowAfter(0);
  std::vector<bool> asked;
  bench.session.Run([&] {
    bench.session.FileStarted(0, 3, Path("A.DAT"), 10);
    asked.push_back(bench.session.StopRequested());
    bench.session.RequestStop();
    ASSERT_EQ(bench.view.drawn.size(), 2u);  // drawn at once, whatever the throttle
    EXPECT_EQ(bench.view.drawn[1].state, messages::kStopTaken);
    EXPECT_FALSE(bench.view.drawn[1].stopEnabled);
    asked.push_back(bench.session.StopRequested());
  });
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
  EXPECT_EQ(bench.view.closed, 0);
}

TEST(BatchSession, TheWindowClosedDuringABatchSaysSoAtOnceAndClosesWhenTheBatchEnds) {
  SessionBench bench;
  EXPECT_TRUE(bench.session.RequestClose());  // no batch: the window closes now
  bench.session.Run([&] {
    bench.session.FileStarted(0, 3, Path("A.DAT"), 10);
    EXPECT_TRUE(bench.view.drawn.empty());  // well within the first second
    EXPECT_FALSE(bench.session.RequestClose());
    // The box comes at once and says what will happen.
    ASSERT_EQ(bench.view.drawn.size(), 1u);
    EXPECT_EQ(bench.view.drawn[0].state, messages::kCloseTaken);
    EXPECT_EQ(bench.view.drawn[0].file, "Plik 1 z 3: A.DAT");
    EXPECT_FALSE(bench.view.drawn[0].stopEnabled);
    EXPECT_TRUE(bench.session.StopRequested());
    // Przerwij pressed as well changes nothing of it.
    bench.session.RequestStop();
    EXPECT_EQ(bench.view.drawn.back().state, messages::kCloseTaken);
    EXPECT_EQ(bench.view.closed, 0);
  });
  EXPECT_EQ(bench.view.closed, 1);
  EXPECT_EQ(bench.view.calls, (std::vector<std::string>{"started", "ended"}));
  // The next batch closes nothing.
  bench.session.Run([] {});
  EXPECT_EQ(bench.view.closed, 1);
}

TEST(BatchSession, ABatchDropsTheMainWindowsInputAndTakesTheStopKeyAndTheCloseFromAnywhere) {
  struct Case {
    UserInput input;
    InputTo to;
    bool admitted;
    bool stops;
  };
  const Case during[] = {
      {UserInput::Click, InputTo::MainWindow, false, false},
      {UserInput::Key, InputTo::MainWindow, false, false},
      {UserInput::Click, InputTo::ProgressBox, true, false},
      {UserInput::Key, InputTo::ProgressBox, true, false},
      {UserInput::Click, InputTo::Question, true, false},
      {UserInput::Key, InputTo::Question, true, false},
      {UserInput::StopKey, InputTo::MainWindow, false, true},
      {UserInput::StopKey, InputTo::Question, false, true},
      {UserInput::StopKey, InputTo::ProgressBox, false, true},
      {UserInput::CloseWindow, InputTo::MainWindow, false, true},
      {UserInput::CloseWindow, InputTo::ProgressBox, false, true},  // Alt+F4 in the box closes the window too
      {UserInput::CloseWindow, InputTo::Question, true, false},     // a question's own close answers it
  };
  for (const Case& c : during) {
    SessionBench bench;
    bool admitted = false, stops = false;
    bench.session.Run([&] {
      admitted = bench.session.Admit(c.input, c.to);
      stops = bench.session.StopRequested();
    });
    EXPECT_EQ(admitted, c.admitted) << static_cast<int>(c.input) << " to " << static_cast<int>(c.to);
    EXPECT_EQ(stops, c.stops) << static_cast<int>(c.input) << " to " << static_cast<int>(c.to);
    EXPECT_EQ(bench.view.closed, c.input == UserInput::CloseWindow && c.to != InputTo::Question ? 1 : 0);
  }
  // Outside a batch everything passes but the stop key, which presses nothing,
  // and nothing is stopped or closed later.
  SessionBench idle;
  for (const Case& c : during) EXPECT_EQ(idle.session.Admit(c.input, c.to), c.input != UserInput::StopKey);
  bool stops = true;
  idle.session.Run([&] { stops = idle.session.StopRequested(); });
  EXPECT_FALSE(stops);
  EXPECT_EQ(idle.view.closed, 0);
}

// A key or click that was meant for the batch but comes as it ends (the stop
// key pressed twice, a click on a button of the window) starts nothing: the
// main window's input is dropped for a moment after the batch; a box's is not.
TEST(BatchSession, InputForTheMainWindowRightAfterABatchIsDropped) {
  SessionBench bench;
  bench.session.Run([] {});
  for (const UserInput input : {UserInput::Click, UserInput::Key, UserInput::StopKey})
    EXPECT_FALSE(bench.session.Admit(input, InputTo::MainWindow)) << static_cast<int>(input);
  EXPECT_TRUE(bench.session.Admit(UserInput::Key, InputTo::Question));
  EXPECT_TRUE(bench.session.Admit(UserInput::CloseWindow, InputTo::MainWindow));
  bench.clock.now += BatchSession::kQuietAfterEndMs - 1;
  EXPECT_FALSE(bench.session.Admit(UserInput::Click, InputTo::MainWindow));
  bench.clock.now += 1;
  EXPECT_FALSE(bench.session.Quiet());
  EXPECT_TRUE(bench.session.Admit(UserInput::Click, InputTo::MainWindow));
  EXPECT_TRUE(bench.session.Admit(UserInput::Key, InputTo::MainWindow));
}

// The progress boxes' keys, as both windows take them: the stop key and
// Escape outside a question stop; Escape in the question that reports a stop,
// pressed again soon after the stop, leaves the report to be read; a held
// Enter answers one question only and presses no button of the window.
TEST(BatchSession, TheProgressBoxesKeysAreTheSameInBothWindows) {
  struct Case {
    const char* what;
    KeyPress key;
    InputTo to;
    std::int64_t afterStopMs;  // the key comes so long after a stop; -1: no stop before it
    bool admitted;
    bool stops;
  };
  const Case during[] = {
      {"Alt+E in a question", {.stopLetter = true}, InputTo::Question, -1, false, true},
      {"Escape in the main window", {.escape = true}, InputTo::MainWindow, -1, false, true},
      {"Escape in the progress box", {.escape = true}, InputTo::ProgressBox, -1, false, true},
      {"Escape in a question", {.escape = true}, InputTo::Question, -1, true, false},
      {"Escape in the report just after the stop", {.escape = true}, InputTo::Question, 700, false, true},
      {"Escape in the report well after the stop",
       {.escape = true},
       InputTo::Question,
       BatchSession::kQuietAfterStopMs,
       true,
       true},
      {"Enter in a question", {.enter = true}, InputTo::Question, -1, true, false},
      {"Enter held in a question", {.enter = true, .repeat = true}, InputTo::Question, -1, false, false},
  };
  for (const Case& c : during) {
    SessionBench bench;
    bool admitted = false, stops = false;
    bench.session.Run([&] {
      if (c.afterStopMs >= 0) {
        bench.session.RequestStop();
        bench.clock.now += c.afterStopMs;
      }
      admitted = bench.session.AdmitKey(c.key, c.to);
      stops = bench.session.StopRequested();
    });
    EXPECT_EQ(admitted, c.admitted) << c.what;
    EXPECT_EQ(stops, c.stops) << c.what;
  }
  // Outside a batch: Enter presses a button, its auto-repeat does not; the stop key presses nothing.
  SessionBench idle;
  EXPECT_TRUE(idle.session.AdmitKey({.enter = true}, InputTo::MainWindow));
  EXPECT_FALSE(idle.session.AdmitKey({.enter = true, .repeat = true}, InputTo::MainWindow));
  EXPECT_FALSE(idle.session.AdmitKey({.stopLetter = true}, InputTo::MainWindow));
  EXPECT_TRUE(idle.session.AdmitKey({.escape = true}, InputTo::Question));
}

// A stop closes the question that is open, so that the batch can end; its answer counts as No.
TEST(BatchSession, AStopClosesTheOpenQuestion) {
  FolderBench bench;
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) WriteBytes(bench.target / name, {5});
  bench.dialogs.answers = {Answer::Yes};
  bench.dialogs.onShown = [&](const testing::Box&) { bench.session.RequestStop(); };
  bench.RunCopy();
  EXPECT_EQ(bench.view.questionsClosed, 1);
  EXPECT_EQ(bench.dialogs.shown.size(), 1u);
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"})
    EXPECT_EQ(testing::ReadBytes(bench.target / name), testing::Bytes{5});
}

}  // namespace
}  // namespace orvex::app
