// The pane benchmark in the Qt window (see panes_bench.h). Run on Qt's offscreen
// platform: QT_QPA_PLATFORM=offscreen build/bin/panes_bench_qt [FILES] [BATCH_FILES] [FOLDER]
#include <QApplication>
#include <QPushButton>

#include "qt/file_pane.h"
#include "qt/local_path.h"
#include "qt/main_window.h"
#include "bench/panes_bench.h"

namespace orvex::bench {
namespace {

// Drives the Qt window through its own widgets and reads the target's rows from the pane's
// listing. The panes are looked up by object name once, in the constructor, and kept as
// references, so the window must already have both and must outlive this driver.
class QtWindow final : public BenchWindow {
 public:
  explicit QtWindow(qt::Tfrm_Main& window)
      : window_(window),
        source_(*window.findChild<qt::FilePane*>(QStringLiteral("lv_1"))),
        target_(*window.findChild<qt::FilePane*>(QStringLiteral("lv_2"))) {}
  // Both readings are started before the wait, and the call returns only when neither pane is
  // reading.
  void SetRoots(const std::string& source, const std::string& target) override {
    source_.SetRoot(qt::QtPath(source));
    target_.SetRoot(qt::QtPath(target));
    AwaitReadings();
  }
  void FillSource(const std::string& folder) override {
    source_.SetRoot(qt::QtPath(folder));
    AwaitReadings();
    // repaint() paints at once instead of queueing an update, so a timed fill includes the
    // painting.
    source_.repaint();
  }
  // A folder is read beside the window: its rows are there once its answer has come.
  void AwaitReadings() {
    while (source_.Folder().Reading() || target_.Folder().Reading()) PumpWaiting();
  }
  void SelectAllSource() override { source_.selectAll(); }
  // click() runs the connected handlers before it returns; the end of the batch is found through
  // BatchRunning.
  void ClickCopy() override { window_.findChild<QPushButton*>(QStringLiteral("btn_Copy"))->click(); }
  bool BatchRunning() const override { return window_.Progress().BatchRunning(); }
  void Pump() override { QCoreApplication::processEvents(); }
  // Unlike Pump, this sleeps until an event comes when none is pending, so a loop around it does
  // not spin.
  void PumpWaiting() override {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  int TargetRows() const override { return target_.Listing().RowCount(); }
  std::string TargetName(int row) const override { return target_.Listing().Entry(row).name; }
  std::int64_t TargetSize(int row) const override { return target_.Listing().Entry(row).size; }

 private:
  qt::Tfrm_Main& window_;
  qt::FilePane& source_;
  qt::FilePane& target_;
};

}  // namespace
}  // namespace orvex::bench

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int batchCount = argc > 2 ? std::atoi(argv[2]) : count;
  // Run deletes this folder with everything in it at the end, so name one that holds nothing to
  // keep.
  const std::string base = argc > 3 ? argv[3] : "/tmp/orvex-panes-bench";
  // The window needs the dialogs and the driver needs the window, so the dialogs hold a reference
  // to this pointer, which is null until the driver exists.
  orvex::bench::BenchWindow* window = nullptr;
  orvex::bench::TimedYes dialogs(window);
  orvex::qt::Tfrm_Main main(dialogs);
  main.show();
  orvex::bench::QtWindow driver(main);
  window = &driver;
  return orvex::bench::Run("Qt window", driver, dialogs, count, batchCount, base);
}
