// How a batch that runs on a thread of its own reaches the window's thread:
// the window posts the work to its own event loop (a queued call in Qt, a
// private message in the Win32 window), and the batch either goes on at once
// (progress, pane changes) or waits until the work has run there, or until a
// box opened there has been answered (a question and its answer). Nothing here
// runs an event loop of its own.
#pragma once

#include <functional>
#include <memory>

namespace orvex::app {

class WindowThread {
 public:
  virtual ~WindowThread() = default;
  // Runs `work` on the window's thread from its event loop, soon, in the order
  // posted. Called from any thread; never runs `work` before returning.
  virtual void Post(std::function<void()> work) = 0;
};

// Calls from the batch's thread into the window's thread.
class WindowCalls {
 public:
  explicit WindowCalls(WindowThread& window);
  ~WindowCalls();
  WindowCalls(const WindowCalls&) = delete;
  WindowCalls& operator=(const WindowCalls&) = delete;

  // Runs `work` on the window's thread without waiting for it.
  void Post(std::function<void()> work);
  // Runs `work` on the window's thread and waits until it has run there. False
  // when the window gave up the calls first (it goes away): `work` then never runs.
  bool Call(const std::function<void()>& work);
  // Runs `open` on the window's thread, which opens a box there and returns to
  // its event loop, and waits until the box's answer has called the function
  // `open` was given (on the window's thread, later, or at once). False when
  // the window gave up the calls first: `open` then never runs, or its answer
  // comes to nobody.
  bool Await(std::function<void(std::function<void()> answered)> open);
  // On the window's thread: no call waits any more, and no call waiting to run runs.
  void GiveUp();

 private:
  struct State;
  WindowThread& window_;
  std::shared_ptr<State> state_;
};

}  // namespace orvex::app
