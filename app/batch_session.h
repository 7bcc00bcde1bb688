// How a batch runs in front of the user, the same in both windows and on the
// command line. The session is the batch's progress: it knows whether a batch
// runs, refuses a batch inside a batch, takes the stop (Przerwij, the stop key
// of app/stop_key.h, the box's close button, Ctrl+C on a terminal) and the
// window's close during a batch (the batch stops at once and then the window
// closes), shows the progress after
// about a second, tells what the bar shows and how often it is drawn, lets the
// window system's events through now and then, and decides which input a
// running batch drops. A window only draws what the session hands it and
// forwards clicks and keys to it; every stop reaches the batch through here.
//
// Every batch starts clean: a stop or a close asked for during one batch never
// reaches the next.
//
// In a window the batch runs beside it (RunBeside): on a thread of its own, so
// the window's thread only draws and answers. The progress reaches the window
// coalesced (kRedrawEveryMs), a question is shown on the window's thread while
// the batch waits for its answer, and a stop is a flag that the batch reads at
// every block. Without a window thread (the command line, the tests of these
// rules) the batch runs on the caller's thread and lets events through now and then.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/box_placement.h"
#include "app/dialogs.h"
#include "app/progress.h"
#include "app/window_thread.h"

namespace orvex::app {

// Milliseconds of a clock that only goes forward. The tests give one of their
// own, so that they never wait for real time to pass.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() = 0;
};

// The system's monotonic clock.
Clock& SteadyClock();

// What the progress box shows.
struct ProgressShown {
  // The bar's scale: it runs from 0 to this many steps.
  static constexpr int kBarSteps = 1000;
  std::string file;         // the file in hand, "Plik 3 z 20: ADRESY.DAT"
  int permille = 0;         // the bar: thousandths of the bytes of the file in hand (of kBarSteps)
  std::string state;        // empty while the batch runs on; what comes next once a stop is taken
  bool stopEnabled = true;  // Przerwij can still be pressed
};

// What a window (or the terminal) does for the session.
class SessionView {
 public:
  virtual ~SessionView() = default;
  // A batch starts: input meant for the main window is dropped from now on.
  virtual void BatchStarted() {}
  // Shows the progress box, when it is not shown yet, with `shown` in it.
  virtual void ShowProgress(const ProgressShown& shown) = 0;
  // Lets the window system's events through: paints, and the input that the
  // session admits (Admit); everything else is dropped, not kept for later.
  // Never called for a batch that runs beside the window.
  virtual void LetEventsThrough() {}
  // A stop was taken: a question of the batch that is open now closes, its
  // answer a No, so that the batch can end.
  virtual void CloseQuestion() {}
  // The batch has ended: the box goes; the main window takes input again once
  // the session's quiet time after a batch is over (Admit).
  virtual void BatchEnded() {}
  // The window was closed while the batch ran, and the batch has now ended.
  virtual void CloseWindow() {}
};

// Input that reaches the program while a batch may run.
enum class UserInput {
  Click,        // a mouse button, the wheel
  Key,          // a key other than the ones below
  StopKey,      // Escape or Alt with the stop key's letter (app/stop_key.h)
  CloseWindow,  // the main window's close button; Alt+F4 in the window or the progress box
};

// A key as the window system gives it, for the rules of AdmitKey.
struct KeyPress {
  bool escape = false;      // Escape
  bool stopLetter = false;  // Alt with the stop key's letter (app/stop_key.h)
  bool enter = false;       // Enter (either of the keyboard's)
  bool repeat = false;      // the key's auto-repeat, not a fresh press
};

// Where the input is meant to go.
enum class InputTo {
  MainWindow,   // the window and its controls
  ProgressBox,  // Przerwij and the box itself
  Question,     // a box that the batch opened (overwrite, size, error)
};

class BatchSession final : public BatchProgress {
 public:
  // The box comes once a batch has run this long, is drawn anew at most this
  // often, and the window system's events are let through at most this often.
  static constexpr std::int64_t kShowAfterMs = 1000;
  static constexpr std::int64_t kRedrawEveryMs = 100;
  static constexpr std::int64_t kEventsEveryMs = 25;
  // Clicks and keys meant for the main window that come this soon after a
  // batch has ended were meant for the batch (a stop pressed as it ended, a
  // key pressed twice): they are dropped, never taken as a new command.
  static constexpr std::int64_t kQuietAfterEndMs = 400;
  // Escape pressed this soon after a stop was taken was meant for the stop (a
  // second press, a held key): it never closes the box that reports the stop
  // before the user has read it.
  static constexpr std::int64_t kQuietAfterStopMs = 1500;

  // `view` and `clock` must outlive the session.
  explicit BatchSession(SessionView& view, Clock& clock = SteadyClock());
  // A batch still running beside the window is stopped, and its questions get No.
  ~BatchSession();
  BatchSession(const BatchSession&) = delete;
  BatchSession& operator=(const BatchSession&) = delete;

  // From now on batches run on a thread of their own and reach the window
  // through `window`, which must outlive the session.
  void RunBeside(WindowThread& window);
  bool Beside() const { return calls_ != nullptr; }

  // Runs one batch, which reports to this session, on the caller's thread. A
  // batch asked for while one runs (from a question's event loop, say) is
  // refused: nothing runs, false.
  bool Run(const std::function<void()>& batch);
  // Runs one batch, beside the window when RunBeside was called: `batch` asks
  // its questions through the Dialogs it is given (the window's `dialogs`, or
  // their calls from the batch's thread), and `after` runs on the caller's
  // thread once the batch has ended and the box has gone. Returns at once
  // beside the window; false when a batch runs already.
  bool Run(Dialogs& dialogs, std::function<void(Dialogs&)> batch, std::function<void()> after = {});
  bool Running() const { return running_; }

  // The batch ends at once: the file in hand is given up at its next block
  // (a question open about it counts as answered No), the files before it stay
  // done, no file after it is touched or asked about. Outside a batch: nothing.
  void RequestStop();
  // The window's close: true when it may close now. During a batch the close is
  // taken (the box says so at once), the batch stops as RequestStop stops it,
  // and then the view is told to close the window.
  bool RequestClose();
  bool StopTaken() const { return stop_; }
  // The window closes once the batch has ended: nothing more is shown.
  bool CloseTaken() const { return closeWhenDone_; }

  // What becomes of input while a batch runs: true when it goes where it was
  // meant, false when it is dropped. The stop key stops the batch from
  // anywhere and presses nothing; a close of the main window is taken as
  // RequestClose; every other click and key meant for the main window is
  // dropped; the box and the batch's questions take theirs. After a batch the
  // main window's clicks and keys are dropped for kQuietAfterEndMs more, and
  // the stop key always; everything else passes.
  bool Admit(UserInput input, InputTo to);
  // The progress boxes' keys, the same in both windows: Alt with the stop
  // letter stops from anywhere (a question too) and presses nothing, during a
  // batch and after it; Escape stops in the main window and the progress box
  // and answers a question as its Cancel, except within kQuietAfterStopMs of a
  // stop, when it is dropped; an auto-repeated Enter is dropped while a batch
  // runs and in the quiet time after it (a held Enter answers one question, not
  // a string of them), and never presses a button of the main window (a held
  // Enter starts one batch); every other key as Admit(Key). True when the key goes
  // where it was meant; false when it is dropped or taken as the stop.
  bool AdmitKey(const KeyPress& key, InputTo to);
  // The progress box closed by the window system (its title bar's close
  // button, or Alt+F4 that a window manager took itself and carried out as that
  // button): with Alt held it is Alt+F4, the window's close; without, a stop.
  void BoxClosed(bool altHeld);
  // True while input for the main window is still held back after a batch.
  bool Quiet();

  // The box comes after this long instead (the tests show it at once).
  void SetShowAfter(std::int64_t milliseconds) { showAfterMs_ = milliseconds; }
  bool ProgressShownNow() const { return shown_; }
  const ProgressShown& Shown() const { return progress_; }

  // BatchProgress: what the batch reports.
  void FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) override;
  void BoxOpening() override;
  void FileBytesDone(std::int64_t done) override;
  bool StopRequested() override;
  void BatchEnded() override;

 private:
  // Shows or draws the box when its time has come, and lets events through.
  void Tick();
  // The same on the batch's thread beside the window: the box's first showing
  // is waited for (a stop pressed on it is then never late), later drawings are
  // posted, one at a time.
  void TickBeside();
  // On the window's thread: the box drawn with the progress as it is now.
  void DrawBeside();
  // On the window's thread: the box goes (once per batch).
  void EndShown();
  // On the window's thread: the batch beside the window has ended.
  void Finish(const std::function<void()>& after);

  SessionView& view_;
  std::unique_ptr<WindowCalls> calls_;
  std::thread worker_;
  std::mutex mutex_;          // progress_ and the drawing's bookkeeping, between the batch's thread and the window's
  bool shownBeside_ = false;  // the batch's thread has had the box shown
  bool drawPending_ = false;
  Clock& clock_;
  std::int64_t showAfterMs_ = kShowAfterMs;
  bool running_ = false;
  std::atomic<bool> stop_{false};  // read by the batch's thread at every block
  bool closeWhenDone_ = false;
  bool shown_ = false;
  bool ended_ = false;  // the view has been told
  std::int64_t startedAt_ = 0;
  std::optional<std::int64_t> endedAt_;
  std::optional<std::int64_t> stoppedAt_;  // the last stop taken
  std::int64_t drawnAt_ = 0;
  std::int64_t eventsAt_ = 0;
  std::int64_t bytes_ = 0;
  ProgressShown progress_;
};

}  // namespace orvex::app
