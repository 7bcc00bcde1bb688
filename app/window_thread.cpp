#include "app/window_thread.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace orvex::app {

struct WindowCalls::State {
  std::mutex mutex;
  std::condition_variable answered;
  bool givenUp = false;
};

WindowCalls::WindowCalls(WindowThread& window) : window_(window), state_(std::make_shared<State>()) {}

WindowCalls::~WindowCalls() { GiveUp(); }

void WindowCalls::Post(std::function<void()> work) {
  window_.Post([state = state_, work = std::move(work)] {
    {
      const std::lock_guard lock(state->mutex);
      if (state->givenUp) return;
    }
    work();
  });
}

bool WindowCalls::Call(const std::function<void()>& work) {
  // `work` stays the caller's: it runs only while the caller waits.
  return Await([&work](const std::function<void()>& answered) {
    work();
    answered();
  });
}

bool WindowCalls::Await(std::function<void(std::function<void()> answered)> open) {
  // The call's own flag: set on the window's thread when the answer comes.
  auto done = std::make_shared<bool>(false);
  window_.Post([state = state_, done, open = std::move(open)] {
    {
      const std::lock_guard lock(state->mutex);
      if (state->givenUp) return;  // the caller no longer waits: what `open` refers to may be gone
    }
    open([state, done] {
      const std::lock_guard lock(state->mutex);
      *done = true;
      state->answered.notify_all();
    });
  });
  std::unique_lock lock(state_->mutex);
  state_->answered.wait(lock, [&] { return *done || state_->givenUp; });
  return *done;
}

void WindowCalls::GiveUp() {
  const std::lock_guard lock(state_->mutex);
  state_->givenUp = true;
  state_->answered.notify_all();
}

}  // namespace orvex::app
