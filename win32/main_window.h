// The main window frm_Main on Windows: the layout of the ORVEX converter's one
// window with the system's own controls, a thin view over the workbench, which
// holds every rule of the folder workflow and the batch. The window creates the
// controls from the layout's table and places them where the layout arranges
// them for the client size, hands each click to the workbench's handler and
// shows what the workbench sets.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "win32/controls.h"
#include "win32/file_pane.h"
#include "win32/folder_tree.h"
#include "win32/handles.h"
#include "win32/progress_box.h"
#include "app/pane_texts.h"
#include "app/window_layout.h"
#include "win32/arrangement.h"
#include "app/workbench.h"

namespace orvex::win32 {

class Tfrm_Main final : public app::WorkbenchView {
 public:
  // Every box goes through `dialogs`, which must outlive the window. The window
  // is created hidden; Show() opens it. The folder tree has the shell's desktop
  // from `desktop` (a test gives a fake of it).
  explicit Tfrm_Main(app::Dialogs& dialogs, FolderTree::DesktopLookup desktop = ::SHGetDesktopFolder);
  ~Tfrm_Main() override;
  Tfrm_Main(const Tfrm_Main&) = delete;
  Tfrm_Main& operator=(const Tfrm_Main&) = delete;

  HWND Handle() const { return window_; }
  HWND Control(ControlId id) const { return ::GetDlgItem(window_, id); }
  FolderTree& Tree() { return *tree_; }
  FilePane& PaneOf(app::Pane pane) { return pane == app::Pane::Source ? *source_ : *target_; }
  ProgressBox& Progress() { return progress_; }
  app::Workbench& Workbench() { return workbench_; }

  // Opens the window inside the screen's work area, centred.
  void Show(int how);
  // The keyboard of the message loop: Tab and Shift+Tab between the controls,
  // Enter and Space on a focused button, Alt with a button's letter (which
  // leaves the focus where it was), F5 anywhere for the tree. True when the
  // message was handled.
  bool PreTranslate(MSG& message);
  // The tooltip of a folder label: its whole path.
  std::wstring TipOf(ControlId label) const;
  // What a folder label draws at its width (app::FittedFolderLabel); its text stays whole.
  std::wstring ShownLabel(ControlId label) const;

  // What the workbench reads and sets.
  std::string SelectedFolder() const override;
  std::string DataFolderLabel() const override;
  void SetDataFolderLabel(const std::string& text) override;
  void SetPaneLabel(app::Pane pane, const std::string& text) override;
  std::string PaneRoot(app::Pane pane) const override;
  void SetPaneRoot(app::Pane pane, const std::string& root, app::PaneFolder::Answered answered = {}) override;
  const app::SourceRows& SourceSelection() const override { return *source_; }
  int RightPartWidth() const override;
  void SetSourceSideWidth(int width) override;
  int ColumnWidth(app::Pane pane, app::PaneColumn column) const override;
  void SetColumnWidth(app::Pane pane, app::PaneColumn column, int width) override;
  int ColumnWidthFor(const std::string& text) const override;
  int HeadingWidthFor(const std::string& heading) const override;
  void SortPane(app::Pane pane, int column) override;
  void ShowInSight(app::Pane pane, int column) override;
  std::string ProgramFileName() const override;

 private:
  enum class Splitter { None, Spl1, Spl2 };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCreate();
  void OnCommand(int id);
  bool OnNotify(const NMHDR& header, LRESULT& result);
  void OnFolderChanged(int pane);
  void OnSize();
  void OnPaint();
  void OnDpiChanged(int dpi, const RECT& suggested);
  LRESULT OnColorStatic(HDC dc, HWND label);
  void DrawFolderLabel(const DRAWITEMSTRUCT& item) const;
  std::wstring ShownLabel(HWND label, HDC dc) const;
  bool OnSetCursor();
  void OnMouse(UINT message, int x);

  void CreateControls();
  void MakeFonts();
  // The window's fonts and the OK buttons' check mark on every control.
  void SetFonts(BOOL redraw);
  // A folder label's path, and its tooltip.
  void SetLabel(ControlId label, const std::string& text);
  Arrangement Measure() const;
  void Place();
  int Scaled(int pixels) const { return ::MulDiv(pixels, dpi_, 96); }
  Splitter SplitterAt(int x, int y) const;
  void RunBatch(app::TConversionKind kind);
  // The panes' counts, and a gone folder on its pane's label: now, or within 100 ms.
  void ShowPaneStatus();
  void PaneStatusLater();

  FolderTree::DesktopLookup desktop_;
  HWND window_ = nullptr;
  int dpi_ = 96;
  int leftWidth_ = app::layout::kLeftPartWidth;      // pnl_2, at 96 dpi
  int sourceWidth_ = app::layout::kSourceSideWidth;  // pnl_9, at 96 dpi
  Splitter dragging_ = Splitter::None;
  bool accessKeyTaken_ = false;  // an access key was pressed with Alt that is still down
  bool closedByOwner_ = false;   // the object goes away, not the user closing the window
  bool statusPending_ = false;   // the pane status timer is set and has not come yet
  HWND focus_ = nullptr;         // the control that has the focus when the window is left
  HWND tips_ = nullptr;          // the folder labels' tooltips; the window destroys it
  UniqueFont font_, bold_, arial_;
  UniqueIcon checkMark_, icon_, smallIcon_;
  std::unique_ptr<FolderTree> tree_;
  std::unique_ptr<FilePane> source_, target_;
  ProgressBox progress_;
  app::Workbench workbench_;
};

}  // namespace orvex::win32
