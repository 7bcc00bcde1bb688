// The main window: the folder tree, the step buttons, the two file panes and the
// eight action buttons, as a view over the workbench, which holds the folder
// workflow and starts the batches. The controls are made from the layout's
// table (app/window_layout.h) and carry their ORVEX names as objectName; every
// click and every slot goes to the workbench's handler of that name.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QWidget>

#include <memory>

#include "app/dialogs.h"
#include "app/kinds.h"
#include "app/workbench.h"
#include "qt/computer_tree_model.h"
#include "qt/file_pane.h"
#include "qt/folder_icon_provider.h"
#include "qt/path_label.h"
#include "qt/pane_adapters.h"
#include "qt/progress_box.h"

namespace orvex::qt {

class Tfrm_Main : public QWidget, private app::WorkbenchView {
  Q_OBJECT

 public:
  // Every box goes through `dialogs`, which must outlive the window.
  explicit Tfrm_Main(app::Dialogs& dialogs, QWidget* parent = nullptr);
  ~Tfrm_Main() override;

  app::Workbench& Workflow() { return workbench_; }
  ProgressBox& Progress() { return *progressBox_; }
  // The width, at 96 dpi, that a pane's column needs for `text` whole, in the pane's font.
  int ColumnWidthFor(const std::string& text) const override;
  int HeadingWidthFor(const std::string& heading) const override;

 public slots:
  void pnl_1Resize();
  void lv_1ColumnClick(int column);
  void lv_2ColumnClick(int column);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildLeftPart();
  QWidget* BuildRightPart();
  QWidget* BuildStepPanel(const char* name, int height, const char* labelName, const char* buttonName);
  QWidget* BuildPaneSide(const char* name, const char* labelName, const char* buttonName, FilePane*& pane,
                         const char* paneName);
  QWidget* BuildActionArea();
  // A button of the layout; a click on it goes to the workbench's handler of its name.
  QPushButton* MakeButton(const char* name, QWidget* parent = nullptr);
  // The tab order of the layout.
  void SetUpKeyboard();
  // F5: the tree reads every folder that is open in it again, and the panes their folders.
  void ReadOpenFoldersAgain();
  // The free area of the window's screen: without task bars and docks.
  QRect FreeArea() const;
  // The client area of `wanted` size fitted into the free area with room for `frame` (layout::FittedClient).
  QRect Fitted(const QSize& wanted, const QMargins& frame) const;

  FilePane& PaneOf(app::Pane pane) const { return pane == app::Pane::Source ? *lv_1 : *lv_2; }

  // What the workbench reads and sets.
  std::string SelectedFolder() const override;
  std::string DataFolderLabel() const override;
  void SetDataFolderLabel(const std::string& text) override;
  void SetPaneLabel(app::Pane pane, const std::string& text) override;
  std::string PaneRoot(app::Pane pane) const override;
  void SetPaneRoot(app::Pane pane, const std::string& root, app::PaneFolder::Answered answered = {}) override;
  const app::SourceRows& SourceSelection() const override;
  int RightPartWidth() const override;
  void SetSourceSideWidth(int width) override;
  int ColumnWidth(app::Pane pane, app::PaneColumn column) const override;
  void SetColumnWidth(app::Pane pane, app::PaneColumn column, int width) override;
  void SortPane(app::Pane pane, int column) override;
  void ShowInSight(app::Pane pane, int column) override;
  std::string ProgramFileName() const override;

  FolderIconProvider folderIcons_;  // outlives the tree's models, which use it from their own thread
  QFileSystemModel* fileSystem_ = nullptr;
  ComputerTreeModel* folders_ = nullptr;
  QTreeView* tv_1 = nullptr;
  PathLabel* lbl_Dir = nullptr;
  QFrame* pnl_1 = nullptr;
  QSplitter* spl2 = nullptr;
  FilePane* lv_1 = nullptr;
  FilePane* lv_2 = nullptr;
  std::unique_ptr<PaneRows> sourceRows_;
  std::unique_ptr<ProgressBox> progressBox_;
  bool frameFitted_ = false;
  app::Workbench workbench_;
};

}  // namespace orvex::qt
