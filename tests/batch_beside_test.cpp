// The batch beside the window: it runs on a thread of its own, its questions
// are shown on the window's thread while it waits, its progress reaches the
// window coalesced, a stop from the window reaches it at its next block, and a
// window that goes while it waits leaves no thread behind. The window's thread
// is the test's own, which runs what the batch posts to it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/asking_window.h"
#include "app/batch.h"
#include "app/batch_session.h"
#include "app/window_thread.h"
#include "tests/support/panes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/queued_window.h"
#include "tests/support/temp_folder.h"

namespace orvex::app {
namespace {

using testing::AllSelected;
using testing::Pattern;
using testing::QueuedWindow;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::WriteBytes;

// A window whose boxes open without waiting and are answered later, from the
// window's loop, as a user answers them: each open box is kept with its answer.
class BoxesAnsweredLater final : public Dialogs, public AskingWindow {
 public:
  struct Open {
    std::string title;
    std::function<void(ForAllAnswer)> answer;  // a question's; a message's OK is its Yes
  };
  std::vector<Open> open;  // the boxes open now, the last on top
  int opened = 0;
  std::vector<std::thread::id> openedOn;

  AskingWindow* Asking() override { return this; }
  // The window's own boxes that wait are never asked for beside the window.
  Answer Message(const std::string&, const std::string&, Icon, Buttons) override {
    ADD_FAILURE() << "a box that waits";
    return Answer::No;
  }
  std::optional<std::string> InputOrCancel(const std::string&, const std::string&, const std::string&) override {
    ADD_FAILURE() << "a box that waits";
    return std::nullopt;
  }

  void OpenMessage(const std::string&, const std::string& title, Icon, Buttons buttons,
                   std::function<void(Answer)> answered) override {
    Opened(title, [buttons, answered = std::move(answered)](ForAllAnswer given) {
      answered(buttons == Buttons::Ok ? Answer::Ok : given.answer);
    });
  }
  void OpenForAll(const std::string&, const std::string& title, Icon,
                  std::function<void(ForAllAnswer)> answered) override {
    Opened(title, std::move(answered));
  }
  void OpenGoOnOrStop(const std::string&, const std::string& title,
                      std::function<void(ForAllAnswer)> answered) override {
    Opened(title, std::move(answered));
  }
  void OpenInput(const std::string& caption, const std::string&, const std::string& defaultText,
                 std::function<void(std::optional<std::string>)> answered) override {
    Opened(caption, [defaultText, answered = std::move(answered)](ForAllAnswer given) {
      answered(given.answer == Answer::Yes ? std::optional(defaultText) : std::nullopt);
    });
  }
  // The user answers the box on top; it closes.
  void AnswerTop(ForAllAnswer given) {
    ASSERT_FALSE(open.empty());
    const std::function<void(ForAllAnswer)> answer = std::move(open.back().answer);
    open.pop_back();
    answer(given);
  }

 private:
  void Opened(const std::string& title, std::function<void(ForAllAnswer)> answer) {
    ++opened;
    openedOn.push_back(std::this_thread::get_id());
    open.push_back({title, std::move(answer)});
  }
};

// Records on which thread the session asks the window to do what.
class ThreadView final : public SessionView {
 public:
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
  int drawn = 0;
  void BatchStarted() override { Seen("started"); }
  void ShowProgress(const ProgressShown&) override {
    ++drawn;
    threads.push_back(std::this_thread::get_id());
  }
  void BatchEnded() override { Seen("ended"); }
  // A stop closes the open question, its answer a No.
  void CloseQuestion() override {
    if (boxes != nullptr && !boxes->open.empty()) boxes->AnswerTop({Answer::No, false});
  }
  BoxesAnsweredLater* boxes = nullptr;

 private:
  void Seen(const char* call) {
    calls.push_back(call);
    threads.push_back(std::this_thread::get_id());
  }
};

struct BesideBench {
  BesideBench() { session.RunBeside(window); }
  // Runs a copy of `names` from source to target beside the window, until it has ended.
  BatchSummary Copy(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(source / name);
    BatchSummary summary;
    bool after = false;
    const auto rows = AllSelected(paths);
    const testing::Target root(target.path());
    EXPECT_TRUE(session.Run(
        dialogs,
        [&](Dialogs& asked) {
          batchThread = std::this_thread::get_id();
          summary = ConvertSelected(ckCopy, rows, root, asked, {}, &session);
        },
        [&] {
          after = true;
          view.calls.push_back("after");
          view.threads.push_back(std::this_thread::get_id());
        }));
    window.RunUntil([&] { return after; });
    return summary;
  }
  TempFolder source, target;
  ScriptedDialogs dialogs;
  QueuedWindow window;
  ThreadView view;
  BatchSession session{view};
  std::thread::id batchThread;
};

TEST(BatchBeside, TheBatchRunsOnItsOwnThreadAndTheWindowsThreadOnlyDrawsAndAnswers) {
  BesideBench bench;
  bench.session.SetShowAfter(0);
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < 400; ++i) {
    names.push_back("F" + std::to_string(i) + ".DAT");
    WriteBytes(bench.source / names.back(), Pattern(10, i));
  }
  // Two files stand in the target already: the first is written over, the second kept.
  for (const char* name : {"F7.DAT", "F9.DAT"}) WriteBytes(bench.target / name, Pattern(3, 0));
  bench.dialogs.answers = {Answer::Yes, Answer::No};
  std::vector<std::thread::id> askedOn;
  bench.dialogs.onShown = [&](const testing::Box&) { askedOn.push_back(std::this_thread::get_id()); };
  const auto started = std::chrono::steady_clock::now();

  const BatchSummary summary = bench.Copy(names);

  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  EXPECT_EQ(summary.done, 399);
  EXPECT_EQ(summary.skipped, 1);
  EXPECT_EQ(testing::ReadBytes(bench.target / "F9.DAT"), Pattern(3, 0));
  EXPECT_EQ(testing::ReadBytes(bench.target / "F7.DAT"), Pattern(10, 7));
  EXPECT_NE(bench.batchThread, std::this_thread::get_id());
  ASSERT_EQ(askedOn.size(), 2u);
  for (const std::thread::id asked : askedOn) EXPECT_EQ(asked, std::this_thread::get_id());
  for (const std::thread::id drawn : bench.view.threads) EXPECT_EQ(drawn, std::this_thread::get_id());
  EXPECT_EQ(bench.view.calls, (std::vector<std::string>{"started", "ended", "after"}));
  // Coalesced: once when it comes, once before each question, else at most once per interval.
  EXPECT_GE(bench.view.drawn, 1);
  EXPECT_LE(bench.view.drawn, 1 + 2 + 1 + took.count() / BatchSession::kRedrawEveryMs);
  EXPECT_FALSE(bench.session.Running());
}

TEST(BatchBeside, AStopTakenWhileAQuestionIsOpenEndsTheBatchAndAsksNothingMore) {
  BesideBench bench;
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) {
    WriteBytes(bench.source / name, Pattern(10, 1));
    WriteBytes(bench.target / name, Pattern(3, 0));
  }
  // Przerwij pressed while the first overwrite question is open; the question's answer then counts as No.
  bench.dialogs.onShown = [&](const testing::Box&) { bench.session.RequestStop(); };
  const BatchSummary summary = bench.Copy({"A.DAT", "B.DAT", "C.DAT"});
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.done, 0);
  EXPECT_EQ(bench.dialogs.shown.size(), 1u);
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"})
    EXPECT_EQ(testing::ReadBytes(bench.target / name), Pattern(3, 0)) << name;

  // The next batch starts clean and runs whole.
  bench.dialogs.onShown = {};
  bench.dialogs.shown.clear();
  EXPECT_EQ(bench.Copy({"A.DAT", "B.DAT", "C.DAT"}).done, 3);
  EXPECT_EQ(bench.dialogs.shown.size(), 3u);
}

TEST(BatchBeside, AWindowThatGoesWhileItsBatchWaitsForAnAnswerLeavesNoThreadBehind) {
  QueuedWindow window;
  ThreadView view;
  ScriptedDialogs dialogs;
  std::mutex mutex;
  std::condition_variable asking;
  bool waiting = false;
  Answer answer = Answer::Yes;
  {
    BatchSession session(view);
    session.RunBeside(window);
    ASSERT_TRUE(session.Run(dialogs, [&](Dialogs& asked) {
      {
        const std::lock_guard lock(mutex);
        waiting = true;
        asking.notify_one();
      }
      answer = asked.Message("?", "?", Icon::Question, Buttons::YesNo);
    }));
    std::unique_lock lock(mutex);
    asking.wait(lock, [&] { return waiting; });
    // The window goes without running its loop again: the session's end must not wait for it.
  }
  EXPECT_EQ(answer, Answer::No);
  EXPECT_TRUE(dialogs.shown.empty());
}

// A bench whose boxes are answered later, from the window's loop.
struct LaterBench {
  LaterBench() {
    session->RunBeside(window);
    view.boxes = &boxes;
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) {
      WriteBytes(source / name, Pattern(10, 1));
      WriteBytes(target / name, Pattern(3, 0));
    }
    rows = AllSelected({source / "A.DAT", source / "B.DAT", source / "C.DAT"});
  }
  // Starts a copy of A, B and C, each standing in the target already.
  void Start() {
    ASSERT_TRUE(session->Run(
        boxes, [&](Dialogs& asked) { summary = ConvertSelected(ckCopy, rows, root, asked, {}, session.get()); },
        [&] { after = true; }));
  }
  TempFolder source, target;
  BoxesAnsweredLater boxes;
  QueuedWindow window;
  ThreadView view;
  std::unique_ptr<BatchSession> session = std::make_unique<BatchSession>(view);
  testing::Rows rows;
  testing::Target root{target.path()};
  BatchSummary summary;
  bool after = false;
};

// The window opens a question and goes back to its loop, which runs what else
// is posted to it (a drawing, a pane's change) while the batch waits; the
// answer given later reaches the batch, which goes on with it.
TEST(BatchBeside, AQuestionOpensWithoutWaitingAndItsLaterAnswerReachesTheBatch) {
  LaterBench bench;
  bench.Start();
  bench.window.RunUntil([&] { return bench.boxes.opened == 1; });
  ASSERT_EQ(bench.boxes.open.size(), 1u);
  EXPECT_EQ(bench.boxes.open[0].title, "Pytanie zasadnicze");
  EXPECT_EQ(bench.boxes.openedOn[0], std::this_thread::get_id());
  // The loop goes on while the question is open; the batch waits for its answer.
  for (int turn = 0; turn < 3; ++turn) {
    bool ran = false;
    std::thread([&] { bench.window.Post([&] { ran = true; }); }).join();
    bench.window.RunUntil([&] { return ran; });
  }
  EXPECT_TRUE(bench.session->Running());
  EXPECT_FALSE(bench.after);
  EXPECT_EQ(testing::ReadBytes(bench.target / "A.DAT"), Pattern(3, 0));
  // Tak for all: no more questions, every file written over.
  bench.boxes.AnswerTop({Answer::Yes, true});
  bench.window.RunUntil([&] { return bench.after; });
  EXPECT_EQ(bench.boxes.opened, 1);
  EXPECT_EQ(bench.summary.done, 3);
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"})
    EXPECT_EQ(testing::ReadBytes(bench.target / name), Pattern(10, 1)) << name;
}

// Przerwij pressed in the window's loop while a question is open: the question
// closes as a No, the batch ends and asks nothing more.
TEST(BatchBeside, AStopFromTheWindowsLoopClosesTheOpenQuestionAsNo) {
  LaterBench bench;
  bench.Start();
  bench.window.RunUntil([&] { return bench.boxes.opened == 1; });
  bench.session->RequestStop();
  bench.window.RunUntil([&] { return bench.after; });
  EXPECT_EQ(bench.boxes.opened, 1);
  EXPECT_TRUE(bench.boxes.open.empty());
  EXPECT_TRUE(bench.summary.stopped);
  EXPECT_EQ(bench.summary.done, 0);
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"})
    EXPECT_EQ(testing::ReadBytes(bench.target / name), Pattern(3, 0)) << name;
}

// The window goes while its question is open and unanswered: the batch gets a
// No and its thread is joined, and the box's answer given afterwards reaches nobody.
TEST(BatchBeside, AWindowThatGoesWhileItsQuestionIsOpenLeavesNoThreadWaiting) {
  LaterBench bench;
  bench.Start();
  bench.window.RunUntil([&] { return bench.boxes.opened == 1; });
  const BoxesAnsweredLater::Open left = bench.boxes.open.back();
  bench.session.reset();
  EXPECT_TRUE(bench.summary.stopped);
  EXPECT_EQ(bench.summary.done, 0);
  left.answer({Answer::Yes, true});
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"})
    EXPECT_EQ(testing::ReadBytes(bench.target / name), Pattern(3, 0)) << name;
}

}  // namespace
}  // namespace orvex::app
