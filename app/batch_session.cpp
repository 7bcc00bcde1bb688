#include "app/batch_session.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/messages.h"
#include "app/questions_beside.h"
#include "fs/file_layer.h"

namespace orvex::app {
namespace {

class SystemClock final : public Clock {
 public:
  std::int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

constexpr int kBarSteps = ProgressShown::kBarSteps;

// True on the thread of a batch that runs beside the window.
thread_local bool onBatchThread = false;

}  // namespace

Clock& SteadyClock() {
  static SystemClock clock;
  return clock;
}

BatchSession::BatchSession(SessionView& view, Clock& clock) : view_(view), clock_(clock) {}

BatchSession::~BatchSession() {
  if (!worker_.joinable()) return;
  // The window goes while its batch runs: the batch stops at its next block,
  // a question it waits for counts as No, and nothing more reaches the window.
  stop_ = true;
  calls_->GiveUp();
  worker_.join();
}

void BatchSession::RunBeside(WindowThread& window) { calls_ = std::make_unique<WindowCalls>(window); }

bool BatchSession::Run(Dialogs& dialogs, std::function<void(Dialogs&)> batch, std::function<void()> after) {
  if (!calls_) {
    if (!Run([&] { batch(dialogs); })) return false;
    if (after) after();
    return true;
  }
  if (running_) return false;
  if (worker_.joinable()) worker_.join();
  running_ = true;
  stop_ = false;
  closeWhenDone_ = false;
  shown_ = false;
  ended_ = false;
  startedAt_ = clock_.NowMs();
  {
    const std::lock_guard lock(mutex_);
    progress_ = {};
    shownBeside_ = false;
    drawPending_ = false;
    drawnAt_ = startedAt_ - kRedrawEveryMs;
    bytes_ = 0;
  }
  view_.BatchStarted();
  worker_ = std::thread([this, &dialogs, batch = std::move(batch), after = std::move(after)] {
    onBatchThread = true;
    QuestionsBeside asked(dialogs, *calls_, [this] { return stop_.load(); });
    try {
      batch(asked);
    } catch (...) {
      // The batch shows its own errors at its boundary; nothing else may end the program from here.
    }
    BatchEnded();
    calls_->Post([this, after] { Finish(after); });
  });
  return true;
}

void BatchSession::Finish(const std::function<void()>& after) {
  if (worker_.joinable()) worker_.join();
  EndShown();
  running_ = false;
  endedAt_ = clock_.NowMs();
  stop_ = false;
  // A closing window reports nothing more.
  if (std::exchange(closeWhenDone_, false)) {
    view_.CloseWindow();
    return;
  }
  if (after) after();
}

void BatchSession::EndShown() {
  if (!running_ || std::exchange(ended_, true)) return;
  view_.BatchEnded();
  shown_ = false;
}

void BatchSession::TickBeside() {
  const std::int64_t now = clock_.NowMs();
  std::unique_lock lock(mutex_);
  if (progress_.file.empty()) return;
  if (!shownBeside_) {
    if (now - startedAt_ < showAfterMs_) return;
    shownBeside_ = true;
    drawnAt_ = now;
    lock.unlock();
    calls_->Call([this] { DrawBeside(); });
    return;
  }
  // One drawing waits at most: a batch of many small files never floods the window.
  if (drawPending_ || now - drawnAt_ < kRedrawEveryMs) return;
  drawPending_ = true;
  drawnAt_ = now;
  lock.unlock();
  calls_->Post([this] { DrawBeside(); });
}

void BatchSession::DrawBeside() {
  ProgressShown now;
  {
    const std::lock_guard lock(mutex_);
    drawPending_ = false;
    now = progress_;
  }
  if (!running_ || ended_) return;
  shown_ = true;
  view_.ShowProgress(now);
}

bool BatchSession::Run(const std::function<void()>& batch) {
  if (running_) return false;
  running_ = true;
  stop_ = false;
  closeWhenDone_ = false;
  shown_ = false;
  ended_ = false;
  progress_ = {};
  startedAt_ = clock_.NowMs();
  // The first file draws and lets events through at once.
  drawnAt_ = eventsAt_ = startedAt_ - std::max(kRedrawEveryMs, kEventsEveryMs);
  bytes_ = 0;
  view_.BatchStarted();
  // However the batch ends (done, stopped, an error that its handler shows),
  // the next one starts clean and the window takes input again.
  struct End {
    BatchSession& session;
    ~End() {
      session.BatchEnded();
      session.running_ = false;
      session.endedAt_ = session.clock_.NowMs();
      session.stop_ = false;
      if (std::exchange(session.closeWhenDone_, false)) session.view_.CloseWindow();
    }
  } end{*this};
  batch();
  return true;
}

void BatchSession::RequestStop() {
  if (!running_ || stop_) return;
  stop_ = true;
  stoppedAt_ = clock_.NowMs();
  ProgressShown now;
  {
    const std::lock_guard lock(mutex_);
    progress_.stopEnabled = false;
    if (!closeWhenDone_) progress_.state = messages::kStopTaken;
    now = progress_;
  }
  // The box says at once that the stop is taken.
  if (shown_) view_.ShowProgress(now);
  view_.CloseQuestion();
}

bool BatchSession::RequestClose() {
  if (!running_) return true;
  closeWhenDone_ = true;
  {
    const std::lock_guard lock(mutex_);
    progress_.state = messages::kCloseTaken;
  }
  RequestStop();
  // The user who closes the window is told at once, also before the box would have come.
  ProgressShown now;
  {
    const std::lock_guard lock(mutex_);
    shownBeside_ = true;
    drawnAt_ = clock_.NowMs();
    now = progress_;
  }
  shown_ = true;
  view_.ShowProgress(now);
  return false;
}

bool BatchSession::Quiet() { return !running_ && endedAt_ && clock_.NowMs() - *endedAt_ < kQuietAfterEndMs; }

void BatchSession::BoxClosed(bool altHeld) {
  if (!Running()) return;
  if (altHeld)
    Admit(UserInput::CloseWindow, InputTo::ProgressBox);
  else
    RequestStop();
}

bool BatchSession::Admit(UserInput input, InputTo to) {
  if (!running_) {
    if (input == UserInput::StopKey) return false;
    return !(Quiet() && to == InputTo::MainWindow && (input == UserInput::Click || input == UserInput::Key));
  }
  switch (input) {
    case UserInput::StopKey: RequestStop(); return false;
    case UserInput::CloseWindow:
      // Alt+F4 closes the window also from the progress box; a question's own close answers it.
      if (to == InputTo::Question) return true;
      RequestClose();
      return false;
    case UserInput::Click:
    case UserInput::Key: return to != InputTo::MainWindow;
  }
  return false;
}

bool BatchSession::AdmitKey(const KeyPress& key, InputTo to) {
  if (key.stopLetter) return Admit(UserInput::StopKey, to);
  if (key.enter && key.repeat && (to == InputTo::MainWindow || running_ || Quiet())) return false;
  if (key.escape) {
    if (to != InputTo::Question) return running_ ? Admit(UserInput::StopKey, to) : Admit(UserInput::Key, to);
    if (stoppedAt_ && clock_.NowMs() - *stoppedAt_ < kQuietAfterStopMs) return false;
  }
  return Admit(UserInput::Key, to);
}

void BatchSession::FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) {
  {
    const std::lock_guard lock(mutex_);
    progress_.file =
        messages::ProgressFile(index, count, sourcePath.substr(sourcePath.find_last_of(fs::kNameDelimiters) + 1));
    bytes_ = bytes;
    progress_.permille = 0;
  }
  onBatchThread ? TickBeside() : Tick();
}

void BatchSession::FileBytesDone(std::int64_t done) {
  {
    const std::lock_guard lock(mutex_);
    progress_.permille =
        bytes_ > 0 ? static_cast<int>(std::clamp<std::int64_t>(done, 0, bytes_) * kBarSteps / bytes_) : kBarSteps;
  }
  onBatchThread ? TickBeside() : Tick();
}

void BatchSession::BoxOpening() {
  // The throttle may have left the box naming the file before; a question
  // about this file must not stand beside another file's name.
  if (onBatchThread) {
    {
      const std::lock_guard lock(mutex_);
      if (!shownBeside_) return;
      drawnAt_ = clock_.NowMs();
    }
    // Drawn before the question, which is posted after it.
    calls_->Post([this] { DrawBeside(); });
    return;
  }
  if (!running_ || !shown_) return;
  drawnAt_ = clock_.NowMs();
  view_.ShowProgress(progress_);
}

bool BatchSession::StopRequested() {
  onBatchThread ? TickBeside() : Tick();
  return stop_;
}

void BatchSession::BatchEnded() {
  if (onBatchThread) {
    calls_->Post([this] { EndShown(); });
    return;
  }
  if (!running_ || std::exchange(ended_, true)) return;
  view_.BatchEnded();
  shown_ = false;
}

void BatchSession::Tick() {
  // Nothing to show before the first file: the box always names the file in hand.
  if (!running_ || progress_.file.empty()) return;
  const std::int64_t now = clock_.NowMs();
  bool letThrough = now - eventsAt_ >= kEventsEveryMs;
  if (!shown_) {
    if (now - startedAt_ >= showAfterMs_) {
      shown_ = true;
      drawnAt_ = now;
      view_.ShowProgress(progress_);
      letThrough = true;  // the box paints at once
    }
  } else if (now - drawnAt_ >= kRedrawEveryMs) {
    // A batch of many small files would spend its time drawing the box.
    drawnAt_ = now;
    view_.ShowProgress(progress_);
  }
  if (letThrough) {
    eventsAt_ = now;
    view_.LetEventsThrough();
  }
}

}  // namespace orvex::app
