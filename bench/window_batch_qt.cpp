// One batch in the Qt window, driven by keys (see window_batch.h), under Xvfb:
// window_batch_qt KIND SOURCE FILES TARGET TARGET_FILES
#include <QApplication>
#include <QItemSelectionModel>
#include <QTest>

#include "bench/window_batch.h"
#include "qt/file_pane.h"
#include "qt/local_path.h"
#include "qt/main_window.h"

namespace orvex::bench {
namespace {

// Drives the Qt main window for RunBatch: it looks up the two panes once, then turns each driver
// call into a pane call or a synthetic key event. It holds only references, so the main window
// must outlive it. FocusSource has to come before PressAlt, whose key goes to whichever widget has
// the focus.
class QtWindow final : public BatchWindow {
 public:
  explicit QtWindow(qt::Tfrm_Main& window)
      : window_(window),
        source_(*window.findChild<qt::FilePane*>(QStringLiteral("lv_1"))),
        target_(*window.findChild<qt::FilePane*>(QStringLiteral("lv_2"))) {}
  void SetRoots(const std::string& source, const std::string& target) override {
    source_.SetRoot(qt::QtPath(source));
    target_.SetRoot(qt::QtPath(target));
  }
  int Rows(app::Pane pane) const override {
    return (pane == app::Pane::Source ? source_ : target_).Listing().RowCount();
  }
  // selectedRows gives a row once, however many columns it has, so its size compares directly with
  // the file count.
  int SelectedSourceRows() const override { return static_cast<int>(source_.selectionModel()->selectedRows().size()); }
  void FocusSource() override {
    // A widget receives the keyboard focus only once its window is active.
    window_.activateWindow();
    (void)QTest::qWaitForWindowActive(&window_);
    source_.setFocus();
  }
  void PressSelectAll() override { QTest::keyClick(&source_, Qt::Key_A, Qt::ControlModifier); }
  void PressAlt(char letter) override {
    // The offset counts from 'A', so `letter` must be a capital: 'C' gives Key_A + 2, which is
    // Key_C.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
  }
  bool BatchRunning() const override { return window_.Progress().BatchRunning(); }
  void PumpWaiting() override {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }

 private:
  qt::Tfrm_Main& window_;
  qt::FilePane& source_;
  qt::FilePane& target_;
};

}  // namespace
}  // namespace orvex::bench

int main(int argc, char** argv) {
  // Qt needs the application object before any widget is built.
  QApplication application(argc, argv);
  orvex::bench::CountedAnswers answers;
  orvex::qt::Tfrm_Main main(answers);
  main.show();
  orvex::bench::QtWindow window(main);
  return orvex::bench::RunBatch(window, answers, argc, argv);
}
