#include "app/batch_session.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/messages.h"
#include "fs/file_layer.h"

namespace orvex::app {
namespace {

class SystemClock final : public Clock {
 public:
  std::int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

constexpr int kBarSteps = ProgressShown::kBarSteps;

}  // namespace

Clock& SteadyClock() {
  static SystemClock clock;
  return clock;
}

BatchSession::BatchSession(SessionView& view, Clock& clock) : view_(view), clock_(clock) {}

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
  progress_.stopEnabled = false;
  if (!closeWhenDone_) progress_.state = messages::kStopTaken;
  // The box says at once that the stop is taken.
  if (shown_) view_.ShowProgress(progress_);
  view_.CloseQuestion();
}

bool BatchSession::RequestClose() {
  if (!running_) return true;
  closeWhenDone_ = true;
  progress_.state = messages::kCloseTaken;
  RequestStop();
  // The user who closes the window is told at once, also before the box would have come.
  shown_ = true;
  drawnAt_ = clock_.NowMs();
  view_.ShowProgress(progress_);
  return false;
}

bool BatchSession::Quiet() {
  return !running_ && endedAt_ && clock_.NowMs() - *endedAt_ < kQuietAfterEndMs;
}

bool BatchSession::Admit(UserInput input, InputTo to) {
  if (!running_) {
    if (input == UserInput::StopKey) return false;
    return !(Quiet() && to == InputTo::MainWindow && (input == UserInput::Click || input == UserInput::Key));
  }
  switch (input) {
    case UserInput::StopKey: RequestStop(); return false;
    case UserInput::CloseWindow:
      if (to != InputTo::MainWindow) return true;
      RequestClose();
      return false;
    case UserInput::Click:
    case UserInput::Key: return to != InputTo::MainWindow;
  }
  return false;
}

void BatchSession::FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) {
  progress_.file = messages::ProgressFile(index, count, sourcePath.substr(sourcePath.find_last_of(fs::kNameDelimiters) + 1));
  bytes_ = bytes;
  progress_.permille = 0;
  Tick();
}

void BatchSession::FileBytesDone(std::int64_t done) {
  progress_.permille =
      bytes_ > 0 ? static_cast<int>(std::clamp<std::int64_t>(done, 0, bytes_) * kBarSteps / bytes_) : kBarSteps;
  Tick();
}

void BatchSession::BoxOpening() {
  // The throttle may have left the box naming the file before; a question
  // about this file must not stand beside another file's name.
  if (!running_ || !shown_) return;
  drawnAt_ = clock_.NowMs();
  view_.ShowProgress(progress_);
}

bool BatchSession::StopRequested() {
  Tick();
  return stop_;
}

void BatchSession::BatchEnded() {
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
