// The progress of a batch in the window: a modal box "Konwersja..." with the
// file in hand, a bar of its bytes and a "Przerwij" button, shown once the batch
// has run for about a second. While a batch runs the window keeps painting
// (the box lets the window system's events through between blocks of records),
// but takes no clicks or keys: they are dropped, not kept for after the batch.
// The box is a window of its own, kept above the others, so that "Przerwij"
// can be pressed also while a question of the batch is open over the main
// window (a box that belonged to the main window would be blocked by that
// question); Alt+P stops the batch from wherever the keyboard is.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include "app/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvex::qt {

class ProgressBox final : public QDialog, public app::BatchProgress {
  Q_OBJECT

 public:
  // `window` is the main window, whose input is held back while a batch runs.
  explicit ProgressBox(QWidget* window);
  ~ProgressBox() override;

  void FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) override;
  void FileBytesDone(std::int64_t done) override;
  bool StopRequested() override;
  void BatchEnded() override;

  bool BatchRunning() const { return running_; }
  // The box is shown once a batch has run this long.
  void SetShowAfter(int milliseconds) { showAfterMs_ = milliseconds; }

 public slots:
  // Escape and the box's close button stop the batch as "Przerwij" does.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows the box when its time has come, and lets the window system's events through.
  void Pump();
  void RequestStop();

  QPointer<QWidget> window_;
  int showAfterMs_ = 1000;
  QLabel* file_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* stop_ = nullptr;
  QElapsedTimer sinceStart_;
  QElapsedTimer sincePump_;
  int barValue_ = 0;  // shown at the next pump
  std::int64_t bytes_ = 0;
  bool running_ = false;
  bool stopRequested_ = false;
  bool closeAfterBatch_ = false;  // the main window was closed while the batch ran
};

}  // namespace orvex::qt
