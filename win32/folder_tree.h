// The folder tree (tv_1): the shell's folders under the computer node
// "Komputer" (drives, their folders and the shell's other folders there), with
// the shell's icons. A folder's children are read again each time it is
// expanded, and F5 reads the selected folder's level and its open folders
// again (with "Komputer" selected, the drives), so a folder made since (a
// backup folder of step 3a) or a drive added since appears. Folders are read
// off the window's thread: one that gives no answer in a few seconds (a
// network drive whose server is gone) shows as unavailable, and its folders
// come when its answer does.
#pragma once

#include <chrono>
#include <set>
#include <string>

#include "app/folder_reads.h"
#include "win32/folder_reading.h"
#include "win32/handles.h"

namespace orvex::win32 {

class FolderTree {
 public:
  using DesktopLookup = win32::DesktopLookup;

  // A tree that reaches every folder from the desktop, or, where `desktop` gives
  // none, from the computer's own folder: the tree shows what is there.
  FolderTree(HWND parent, int id, DesktopLookup desktop = ::SHGetDesktopFolder);
  // What a reading the window stopped waiting for posts to the tree's parent
  // when it is late or has ended; the parent hands it to ReadingsChanged.
  static constexpr UINT kReadingChanged = WM_APP + 30;
  FolderTree(const FolderTree&) = delete;
  FolderTree& operator=(const FolderTree&) = delete;

  HWND Handle() const { return tree_; }

  // The selected folder's path as the shell parses it ("C:\" for a drive,
  // "C:\DANE" for a folder), the display name of a node that has no path (the
  // computer), or empty when nothing is selected.
  std::string SelectedFolder() const;
  // Expands the nodes down to `path` and gives its node, or none when the path
  // is no folder of the tree. Selects nothing.
  HTREEITEM Reveal(const std::string& path);
  // The node's children, read anew; expanded children stay expanded, and the
  // selection stays on its folder when that is still there.
  void Reload(HTREEITEM node);
  // F5: the selected folder's level and its open folders, read anew; with the
  // computer or nothing selected, the computer's drives.
  void ReadAgain();

  // Notifications of the tree view; gives true and `result` when it took one.
  bool OnNotify(const NMHDR& header, LRESULT& result);
  // kReadingChanged: a folder late for long shows as unavailable, and one that
  // has answered shows its folders.
  void ReadingsChanged();

  // How folders are read from now on, and how long the window waits for one
  // before it shows the folder as unavailable.
  void SetReader(SubFolderReader read, std::chrono::milliseconds wait);
  // How long the window waits for a folder from now on, read as before.
  void SetWait(std::chrono::milliseconds wait) { wait_ = wait; }

 private:
  struct Node;
  Node* NodeOf(HTREEITEM item) const;
  // A folder of the tree, by its pidl from the desktop, bound on the window's
  // thread; none when it cannot be bound.
  ComPtr<IShellFolder> Bind(PCIDLIST_ABSOLUTE pidl) const;
  HTREEITEM Insert(HTREEITEM parent, UniquePidl pidl, const std::wstring& text, bool hasChildren, int icon,
                   int openIcon);
  // The node's name, with the mark of a folder that gave no answer or without it.
  void MarkUnavailable(HTREEITEM item, bool unavailable);
  void FillChildren(HTREEITEM item);
  // The node's children as a reading found them.
  void ShowChildren(HTREEITEM item, std::vector<SubFolder> subfolders);
  void ReadingsChanged(HTREEITEM item);
  // Reads the node's children and expands it.
  void Open(HTREEITEM item);
  std::wstring ParsingName(HTREEITEM item) const;
  void Remember(HTREEITEM item);

  HWND parent_;
  HWND tree_;
  // The desktop's lookup, or none where the desktop could not be had at the start.
  DesktopLookup desktop_ = nullptr;
  SubFolderReader read_;
  std::chrono::milliseconds wait_ = app::kFolderAnswerWait;
  HTREEITEM computer_ = nullptr;
  bool opening_ = false;  // an expansion of ours, whose children are read already
  // While a level is read again: the folders to expand again and to select again.
  std::set<std::wstring> expandAgain_;
  std::wstring selectAgain_;
};

}  // namespace orvex::win32
