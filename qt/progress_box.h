// The progress of a batch in the window: a box "Konwersja..." with the file in
// hand, a bar of its bytes, a line that says what comes once a stop is taken,
// and a "Przerwij" button. The box draws what the batch session decides (when
// it comes, what the bar shows, what a running batch drops) and forwards the
// user's clicks and keys to it. While a batch runs the window keeps painting
// but takes no clicks or keys: they are dropped, not kept for after the batch.
// The batch runs beside the window, on a thread of its own (app/batch_session.h):
// the box posts what reaches it from there to the window's event loop as
// queued calls, so that the window's thread only draws and answers.
// The box is a window of its own, kept above the others, so that "Przerwij"
// can be pressed also while a question of the batch is open over the main
// window (a box that belonged to the main window would be blocked by that
// question); the stop key (app/stop_key.h) stops the batch from wherever the
// keyboard is, and a stop closes an open question.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>

#include "app/batch_session.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvex::qt {

class ProgressBox final : public QDialog, public app::SessionView, private app::WindowThread {
  Q_OBJECT

 public:
  // `window` is the main window, whose input is dropped while a batch runs.
  explicit ProgressBox(QWidget* window);
  ~ProgressBox() override;

  // The session that the window's batches run in.
  app::BatchSession& Session() { return session_; }
  bool BatchRunning() const { return session_.Running(); }
  // The box is shown once a batch has run this long.
  void SetShowAfter(int milliseconds) { session_.SetShowAfter(milliseconds); }

  void BatchStarted() override;
  void ShowProgress(const app::ProgressShown& shown) override;
  void CloseQuestion() override;
  void BatchEnded() override;
  // Above the main window with the keyboard, when shown: after each question.
  void Raise();
  void CloseWindow() override;

 signals:
  // The box has come for a batch; the batch goes on once this has been handled.
  void Shown();

 public slots:
  // "Przerwij"; Escape and the box's close button stop the batch as it does.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // app::WindowThread: a queued call of this box.
  void Post(std::function<void()> work) override;

  QPointer<QWidget> window_;
  QLabel* file_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* state_ = nullptr;
  QPushButton* stop_ = nullptr;
  bool filtering_ = false;
  // Alt was pressed and not yet let go, as the program's windows were told.
  bool altDown_ = false;
  app::BatchSession session_{*this};
};

// A box's whole outline on the screen, its frame included; a box that is not
// shown yet is measured with the frame of `window`, which has one.
QRect OutlineOf(const QWidget& box, const QWidget& window);
app::ScreenRect ScreenRectOf(const QRect& rect);
// The free area of the screen that `window` stands on: without task bars and docks.
QRect FreeAreaOf(const QWidget& window);

}  // namespace orvex::qt
