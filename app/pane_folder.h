// A file pane's folder as both windows follow it: the listing of its root, the
// folder watch that keeps the listing up to date by name, what a pane shows of a
// folder it has just taken, and the gestures that rename a file in place. A
// window's pane draws the listing and tells these rules what the user did; the
// rules live here once.
#pragma once

#include <functional>
#include <string>

#include "app/pane_listing.h"
#include "fs/folder_watch.h"

namespace orvex::app {

// What a window's file pane does for the rules below.
class PaneView {
 public:
  virtual ~PaneView() = default;
  // Another folder is shown: nothing selected, its first row and its first
  // column in sight, so that no selection made in one folder picks files of the
  // same names in another.
  virtual void ShowFromStart() = 0;
  // A column's width, at 96 dots per inch.
  virtual void SetColumnWidth(int column, int width) = 0;
};

// What a watch saw, applied to a listing: the rows of the names told of come, go
// or take their new sizes; lost changes, or a watch that ended (the folder went
// away), read the whole folder again. An ended watch leaves the listing
// unwatched and is not started again here: a folder that cannot be watched would
// end it again at once, again and again. F5, or giving the pane its root again
// (steps 3a and 3b), reads such a folder.
void ApplyChanges(PaneListing& listing, const fs::FolderChanges& changes);

// A pane takes its watch's changes in bunches, at most this often: a batch that
// writes 20,000 files into the folder costs the window a few dozen updates a
// second, whatever the files' rate.
inline constexpr int kPaneChangesEveryMs = 40;

class PaneFolder {
 public:
  // `view` must outlive the folder; `typeOf` names a file's type (the Win32
  // window asks the shell); `wake` is the watch's (fs::FolderWatch).
  explicit PaneFolder(PaneView& view, PaneListing::TypeNamer typeOf = PaneListing::DefaultTypeOf,
                      std::function<void()> wake = {});

  PaneListing& Listing() { return listing_; }
  const PaneListing& Listing() const { return listing_; }
  // The watch's descriptor, for an event loop that waits on it (fs::FolderWatch).
  int WatchDescriptor() const { return watch_.Descriptor(); }

  // Lists `typed` (PaneListing::SetRoot). A new folder is watched, and shown
  // from its start at the columns' proposed widths.
  RootChange SetRoot(const std::string& typed);
  // Takes what the watch saw since it was last asked, and applies it. A folder
  // no longer at its path ends the watch as its removal does (a watch on Windows
  // follows a folder moved away, not its path).
  void FollowChanges();
  // F5: the folder read again; a watch that ended (the folder was gone) starts
  // again once a folder stands at the path. True when a watch was started anew.
  bool ReadAgain();

 private:
  PaneView& view_;
  PaneListing listing_;
  fs::FolderWatch watch_;
};

// The keyboard's way to sort a pane: Ctrl with a column's number (1 the name,
// 2 the size, 3 the type, 4 the time) does what a click on that heading does.
// The column, or -1 for a key that sorts nothing.
inline int SortColumnOfKey(char digit) { return digit >= '1' && digit < '1' + kPaneColumnCount ? digit - '1' : -1; }

// A click on a file pane, as the slow second click reads it.
struct PaneClick {
  int row = -1;                 // the row under the pointer; -1 for none
  bool onName = false;          // on the row's name (the first column)
  bool plain = false;           // the left button, without Shift or Ctrl
  bool paneHadFocus = false;    // the pane had the keyboard before the click
  int selectedBefore = 0;       // rows selected before the click
  bool rowWasSelected = false;  // the row clicked was one of them
};

// The slow second click: a plain click on the name of the row that alone was
// selected, in a pane that had the keyboard, edits that name, unless a double
// click follows within the system's double-click time. Any click that changes
// or keeps a selection of several rows does not.
bool IsSlowSecondClick(const PaneClick& click);

}  // namespace orvex::app
