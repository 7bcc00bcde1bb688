// The main window: the folder workflow (choose the data folder, back it up or
// use it in place, or type the source and target folders), the two file panes
// and the eight action buttons that start a batch on the source pane's
// selection. Every control carries its ORVEX name as its objectName.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QWidget>

#include "app/dialogs.h"
#include "app/kinds.h"
#include "app/window/computer_tree_model.h"
#include "app/window/file_pane.h"
#include "app/window/folder_icon_provider.h"

namespace orvex::window {

class Tfrm_Main : public QWidget {
  Q_OBJECT

 public:
  // Every box goes through `dialogs`, which must outlive the window.
  explicit Tfrm_Main(app::Dialogs& dialogs, QWidget* parent = nullptr);
  ~Tfrm_Main() override;

  // The column index last clicked in either pane; read by the sort alone.
  int SortColumn = 0;

 public slots:
  void btn_1Click();
  void btn_2Click();
  void btn_33Click();
  void btn_3Click();
  void btn_4Click();
  void pnl_1Resize();
  void lv_1ColumnClick(int column);
  void lv_2ColumnClick(int column);
  void btn_CopyClick();
  void btn_AdresyClick();
  void btn_SprzedazClick();
  void btn_MagazynClick();
  void btn_ZakupyClick();
  void btn_PZClick();
  void btn_WyrobyClick();
  void btn_GeneratorClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildLeftPart();
  QWidget* BuildRightPart();
  QWidget* BuildStepPanel(const char* name, int height, const char* labelName, const QString& text,
                          QPushButton* button);
  QWidget* BuildPaneSide(const char* name, const char* labelName, QLabel*& label, const char* buttonName,
                         const QString& buttonText, void (Tfrm_Main::*click)(), FilePane*& pane,
                         const char* paneName);
  QWidget* BuildActionArea();
  QPushButton* OkButton(const char* name, int width);

  // Runs a handler; an error escaping it is shown in the standard error box.
  template <typename Handler>
  void Guarded(Handler&& handler);
  void ConvertSelected(app::TConversionKind kind);
  // Sets both panes' labels to their roots as the panes keep them, and lays the panes out again.
  void ShowRoots();
  void SortPane(FilePane& pane, int column);
  // Asks for a pane's folder; an existing one becomes its root, shown in `label`.
  void TypeRoot(const char* caption, FilePane& pane, QLabel& label);

  app::Dialogs& dialogs_;
  FolderIconProvider folderIcons_;  // outlives the tree's models, which use it from their own thread
  QFileSystemModel* fileSystem_ = nullptr;
  ComputerTreeModel* folders_ = nullptr;
  QTreeView* tv_1 = nullptr;
  QLabel* lbl_Dir = nullptr;
  QLabel* lbl_FilesIn = nullptr;
  QLabel* lbl_FilesOUT = nullptr;
  QWidget* pnl_1 = nullptr;
  QSplitter* spl2 = nullptr;
  FilePane* lv_1 = nullptr;
  FilePane* lv_2 = nullptr;
};

}  // namespace orvex::window
